#!/usr/bin/python3
"""What Orca says, and when, over a whole attempt taken by keyboard.

    orca_transcript.py ZACHET [FIXTURE.tst] [--key-echo] [--raw LOG]

Starts a virtual display (Xvfb with openbox), a private D-Bus session, the AT-SPI registry
and Orca in Russian (ru_RU.UTF-8, LANGUAGE=ru) with no speech server and its debug log on;
runs the program, opens the fixture (tests/atspi/five_questions.tst by default) and takes
the attempt by keyboard. Then it reads Orca's `SPEECH OUTPUT:` lines and prints, for every
key, what Orca said and when, in seconds after the key:

  logged  when Orca sent the utterance to speech;
  heard   when it would begin to sound: utterances are queued one after the other and a
          presentation interrupt cuts what is queued; each lasts as long as espeak-ng
          takes to say it in Russian at 175 words a minute.

Last, the delay from Start and from Page Down to the first word of the question's wording,
as heard. Each key starts from silence, as if the student had listened to the end. Key
echo is off unless --key-echo is given. Needs the Debian packages orca, espeak-ng,
at-spi2-core, xvfb, openbox and the ru_RU.UTF-8 locale (`scripts/setup.sh --orca`). A
measurement, not a test: ctest does not run it. Run as root, it puts Orca in a PID
namespace of its own, so that an Orca elsewhere on the machine does not make it refuse to
start.
"""

import datetime
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import attempt_by_keyboard as session  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
WORDS_PER_MINUTE = 175
LINE = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - (.*)$")
SPEECH_TAIL = re.compile(r"'( voice=\S+)?( ?\{.*\})?$")


def fail(why):
    print("orca_transcript: " + why, file=sys.stderr)
    sys.exit(1)


# --- Outside: the same display and session as the screen-reader test -------------------

def outside(argv):
    for tool in ("orca", "espeak-ng"):
        if not shutil.which(tool):
            fail(tool + " is not installed (scripts/setup.sh --orca)")
    if "ru_RU.utf8" not in subprocess.run(["locale", "-a"], capture_output=True,
                                          text=True).stdout.split():
        fail("the ru_RU.UTF-8 locale is missing (scripts/setup.sh --orca)")
    return session.in_session([__file__] + argv, "ZACHET_ORCA_INSIDE", 300)


# --- Inside: Orca, the program and the keys ----------------------------------------------

def start_orca(log, key_echo):
    prefs = os.path.join(os.environ["XDG_RUNTIME_DIR"], "orca-prefs")  # goes with the session
    os.makedirs(prefs, exist_ok=True)
    # No speech server: Orca logs every utterance and sends it nowhere.
    general = {"speechServerFactory": "", "speechFactoryModules": [], "firstStart": False,
               "enableKeyEcho": key_echo, "enableEchoByCharacter": False,
               "enableEchoByWord": False, "enableBraille": False,
               "startingProfile": ["Default", "default"], "activeProfile": ["Default", "default"]}
    profile = dict(general, profile=["Default", "default"])
    with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
        json.dump({"general": general, "pronunciations": {}, "keybindings": {},
                   "profiles": {"default": profile}}, f)
    env = dict(os.environ, LANG="ru_RU.UTF-8", LANGUAGE="ru", LC_ALL="ru_RU.UTF-8")
    command = ["orca", "--debug", "--debug-file=" + log, "-u", prefs]
    if os.getuid() == 0 and shutil.which("unshare"):
        command = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"] + command
    return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)


def stop(process, sig=signal.SIGTERM):
    if process.poll() is None:
        os.killpg(process.pid, sig)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def inside(zachet, fixture, key_echo, raw):
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
    except (ImportError, ValueError):
        fail("the AT-SPI bindings for Python are not installed")
    subprocess.Popen([session.LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
    log = raw or os.path.join(os.environ["XDG_RUNTIME_DIR"], "orca-debug.log")
    orca = start_orca(log, key_echo)
    if not session.find_application(Atspi, "orca", timeout=30):
        stop(orca)
        fail("Orca did not come up")
    time.sleep(2)
    reader = session.Reader(Atspi, GLib)
    keys = session.Keyboard(Atspi, reader)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", LANG="ru_RU.UTF-8", LANGUAGE="ru")
    program = subprocess.Popen([zachet], env=env, stderr=subprocess.DEVNULL)
    pressed = []  # (wall-clock time, what)
    settle = 2.5  # Orca has said all it will about a key by then

    def press(what, key=None, modifiers=0, text=None, wait=None, timeout=10.0, chord=None):
        pressed.append((datetime.datetime.now(), what))
        if text is not None:
            keys.type(text)
        elif chord:
            press_chord(Atspi, reader, chord)
        else:
            keys.press(key, modifiers)
        if wait:
            reader.wait(wait, what, timeout)
        reader.pump(settle)

    def focus_name(name):
        return lambda: reader.focus()["name"] == name

    def focus_starts(prefix):
        return lambda: reader.focus()["name"].startswith(prefix)

    try:
        if not session.find_application(Atspi, "Зачёт", timeout=20):
            raise AssertionError("the program never appeared to AT-SPI")
        reader.wait(focus_name("Открыть тест"), "the open button", timeout=20)
        reader.pump(settle)
        press("Пробел на «Открыть тест»", "space",
              wait=lambda: reader.focus()["role"] == "text")
        press("папка теста", text=os.path.dirname(os.path.abspath(fixture)))
        press("Enter: в папку", "Return")
        press("имя файла", text=os.path.basename(fixture))
        press("Enter в диалоге", "Return", wait=focus_name("Имя"))
        press("имя", text="Ivan")
        press("Tab", "Tab", wait=focus_name("Фамилия"))
        press("фамилия", text="Petrov")
        press("Tab", "Tab", wait=focus_name("Группа"))
        press("группа", text="IT-11")
        press("Tab", "Tab", wait=focus_name("Начать тестирование"))
        press("Shift+Tab в заполненное поле", "BackTab", wait=focus_name("Группа"))
        press("Tab", "Tab", wait=focus_name("Начать тестирование"))
        press("Пробел: начать", "space", wait=lambda: reader.focus()["role"] in (
            "radio button", "check box"))
        press("↓", "Down")
        press("2", "2")
        press("↑ (выбор идёт за фокусом)", "Up")
        press("Ctrl+T", "t", session.Keyboard.CONTROL)
        press("Ctrl+R", "r", session.Keyboard.CONTROL)
        press("Ctrl+P", "p", session.Keyboard.CONTROL)
        # Alt held down as a person holds it, so that the window manager sees it too.
        press("Alt+F4 (строгий режим)", chord=(64, 70))
        press("Page Up на первом", "Page_Up")
        for number in range(2, 6):
            press("Page Down", "Page_Down")
            if number != 3:  # one question left without an answer for the end question
                press("1", "1")
        press("Page Down на последнем", "Page_Down")
        to_end_button(press, reader)
        press("Пробел: закончить", "space", wait=focus_name("Да"))
        press("Escape: нет", "Escape")
        press("1", "1")
        to_end_button(press, reader)
        press("Пробел: закончить", "space",
              wait=lambda: reader.focus()["name"].startswith("Оценка "))
        press("Ctrl+R на результатах", "r", session.Keyboard.CONTROL)
        press("Tab на результатах", "Tab", wait=focus_name("Закрыть"))
        press("Shift+Tab на результатах", "BackTab")
        reader.pump(5)
    except AssertionError as failure:
        print("orca_transcript: stopped early: %s" % failure, file=sys.stderr)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        stop(orca)
    with open(log, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    report(pressed, parse(lines, pressed[0][0].date() if pressed else datetime.date.today()),
           fixture)
    return 0


def press_chord(Atspi, reader, keycodes):
    """Keys by their codes, pressed in order and released in reverse (64 Alt, 70 F4)."""
    synth = Atspi.KeySynthType
    for code in keycodes:
        Atspi.generate_keyboard_event(code, None, synth.PRESS)
        reader.pump(0.05)
    for code in reversed(keycodes):
        Atspi.generate_keyboard_event(code, None, synth.RELEASE)
        reader.pump(0.05)


def to_end_button(press, reader):
    for _ in range(12):
        if reader.focus()["name"] == "Закончить тестирование":
            return
        press("Tab", "Tab")


# --- Reading the log ----------------------------------------------------------------

def parse(lines, day):
    """(time, 'say', text) and (time, 'cut', '') in the order Orca logged them."""
    events = []
    for line in lines:
        m = LINE.match(line)
        if not m:
            continue
        hours, minutes, seconds, rest = m.groups()
        whole = float(seconds)
        when = datetime.datetime.combine(day, datetime.time(
            int(hours), int(minutes), int(whole), int(round((whole % 1) * 1e6)) % 1000000))
        if rest.startswith("SPEECH OUTPUT: '"):
            # The text, then its voice: "'" + " voice=NAME"? + the voice's settings, which
            # key echo writes after a space: "'пробел ' {'established': False}".
            text = SPEECH_TAIL.sub("", rest[len("SPEECH OUTPUT: '"):])
            events.append((when, "say", text))
        elif rest.startswith("DEFAULT: Interrupting presentation"):
            events.append((when, "cut", ""))
    return events


_durations = {}


def spoken_seconds(text):
    """How long espeak-ng takes to say the text in Russian at 175 words a minute."""
    if not text.strip():
        return 0.0
    if text not in _durations:
        with tempfile.NamedTemporaryFile(suffix=".wav") as wav:
            subprocess.run(["espeak-ng", "-v", "ru", "-s", str(WORDS_PER_MINUTE), "-w", wav.name,
                            text], check=True, stdout=subprocess.DEVNULL)
            with wave.open(wav.name) as w:
                _durations[text] = w.getnframes() / w.getframerate()
    return _durations[text]


def schedule(events, keys):
    """Each utterance with when it starts to sound and until when, or where it was cut.

    Every key cuts Orca's speech. The keys here come a few seconds apart, sooner than a
    student who listens to the end would press them; so each key starts with silence, as
    if the student had waited, and only what cuts speech between two keys counts."""
    busy_until = None
    queue = []  # utterances not yet finished
    heard = []
    keys = list(keys)
    for when, kind, text in events:
        while keys and keys[0] <= when:
            busy_until, queue = keys.pop(0), []
        if kind == "cut":
            for item in queue:
                if item["start"] >= when:
                    item["cut_at"] = item["start"]  # never sounded
                elif item["end"] > when:
                    item["cut_at"] = when
            queue = []
            busy_until = when
            continue
        start = max(when, busy_until) if busy_until else when
        end = start + datetime.timedelta(seconds=spoken_seconds(text))
        item = {"logged": when, "start": start, "end": end, "text": text, "cut_at": None}
        heard.append(item)
        queue.append(item)
        busy_until = end
    return heard


def word_heard_at(item, needle):
    """When the first word of `needle` in the utterance would sound, or None if it is cut."""
    at = item["text"].find(needle)
    if at < 0:
        return None
    when = item["start"] + datetime.timedelta(seconds=spoken_seconds(item["text"][:at]))
    if item["cut_at"] is not None and item["cut_at"] <= when:
        return None
    return when


def wordings(fixture):
    """The questions' wordings of a .tst fixture: lines of a quoted text and a count."""
    with open(fixture, encoding="utf-8") as f:
        found = []
        for line in f:
            m = re.match(r'^"(.*)",(\d+)\s*$', line.strip())
            if m:
                found.append(m.group(1))
        return found[1:] if found and found[0] == "Все вопросы" else found


def report(pressed, events, fixture):
    heard = schedule(events, [when for when, _ in pressed])
    questions = wordings(fixture)
    print("| key | Orca said | logged, s | heard, s |")
    print("|---|---|---|---|")
    delays = []
    for k, (when, what) in enumerate(pressed):
        until = pressed[k + 1][0] if k + 1 < len(pressed) else when + datetime.timedelta(
            seconds=5)
        mine = [h for h in heard if when <= h["logged"] < until]
        if not mine:
            print("| %s | (nothing) | | |" % what)
        for n, h in enumerate(mine):
            said = h["text"]
            if h["cut_at"] is not None:
                said += " ✂ (cut after %.1f s)" % max(
                    0.0, (h["cut_at"] - h["start"]).total_seconds())
            print("| %s | %s | %.2f | %.2f |" % (what if n == 0 else "", said.replace("|", "/"),
                                               (h["logged"] - when).total_seconds(),
                                               (h["start"] - when).total_seconds()))
        if what.startswith(("Пробел: начать", "Page Down", "Page Up", "Escape")):
            first = None
            for h in mine:
                for q in questions:
                    at = word_heard_at(h, q)
                    if at and (first is None or at < first[0]):
                        first = (at, q)
                if first:
                    break
            if first:
                delays.append((what, (first[0] - when).total_seconds(), first[1]))
    print()
    print("| key | the wording begins to sound after, s |")
    print("|---|---|")
    for what, seconds, wording in delays:
        print("| %s («%s») | %.1f |" % (what, wording, seconds))


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    raw = None
    if "--raw" in sys.argv:
        raw = os.path.abspath(sys.argv[sys.argv.index("--raw") + 1])
        args.remove(sys.argv[sys.argv.index("--raw") + 1])
    if not args:
        print(__doc__)
        sys.exit(2)
    zachet = os.path.abspath(args[0])
    fixture = os.path.abspath(args[1] if len(args) > 1 else os.path.join(HERE,
                                                                          "five_questions.tst"))
    if os.environ.get("ZACHET_ORCA_INSIDE") == "1":
        sys.exit(inside(zachet, fixture, "--key-echo" in sys.argv, raw))
    sys.exit(outside(sys.argv[1:]))
