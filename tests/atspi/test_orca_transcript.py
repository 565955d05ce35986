#!/usr/bin/python3
"""The transcript reads what Orca said out of its debug log, and nothing of how it said it:
an utterance's voice and its settings are no speech, or every echoed key would count for
the time its settings take to say."""
import datetime
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orca_transcript  # noqa: E402

DAY = datetime.date(2026, 1, 1)


def said(line):
    return [text for _, kind, text in orca_transcript.parse(["10:00:00.250 - " + line], DAY)
            if kind == "say"]


class ReadingTheLog(unittest.TestCase):
    def test_utterances_lose_their_voice_and_settings(self):
        for line, text in [
                ("SPEECH OUTPUT: 'Вопрос 1 из 5.'", "Вопрос 1 из 5."),
                ("SPEECH OUTPUT: 'Да' voice=system", "Да"),
                ("SPEECH OUTPUT: 'Да'{'rate': 50}", "Да"),
                ("SPEECH OUTPUT: 'пробел ' {'established': False}", "пробел "),
                ("SPEECH OUTPUT: '2: Париж' voice=uppercase {'average-pitch': 6}", "2: Париж"),
        ]:
            with self.subTest(line=line):
                self.assertEqual(said(line), [text])

    def test_interrupts_and_other_lines(self):
        events = orca_transcript.parse([
            "10:00:01.000 - DEFAULT: Interrupting presentation",
            "10:00:01.500 - BRAILLE LINE: 'Да'",
            "not a log line",
        ], DAY)
        self.assertEqual([(kind, text) for _, kind, text in events], [("cut", "")])


if __name__ == "__main__":
    unittest.main()
