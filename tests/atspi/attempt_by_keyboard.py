#!/usr/bin/env python3
"""A whole attempt taken by keyboard and read as a screen reader reads it: through AT-SPI.

    attempt_by_keyboard.py ZACHET FIXTURE.tst

Starts its own virtual display (Xvfb, with openbox so that Alt+F4 is a close request), a
private D-Bus session and the AT-SPI registry, runs the program, opens the fixture in its
open dialog, presses keys through the registry as a person would, and after each key
checks the object that took the focus, its name and role, and what was announced. Exits 77 (skipped) when any
of that cannot be started. ZACHET_TEST_DISPLAY (":95") picks the display number;
otherwise the server takes a free one.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
WINDOW_ROLES = {"frame", "window", "dialog", "alert", "file chooser"}
WORDINGS = ("Столица Франции?", "Какие числа чётные?", "Сколько будет 2+2?")


def skip(why):
    print("SKIP: " + why)
    sys.exit(SKIP)


# --- Outside: the display, the window manager and the session ------------------------

def start_display():
    wanted = os.environ.get("ZACHET_TEST_DISPLAY")
    args = ["Xvfb", "-screen", "0", "1024x768x24", "-nolisten", "tcp"]
    if wanted:
        server = subprocess.Popen(args[:1] + [wanted] + args[1:], stderr=subprocess.DEVNULL)
        display = wanted
        for _ in range(100):  # the socket appears when the server is ready
            if os.path.exists("/tmp/.X11-unix/X" + wanted.lstrip(":")) or server.poll() is not None:
                break
            time.sleep(0.05)
        time.sleep(0.2)
    else:
        read, write = os.pipe()
        server = subprocess.Popen(args + ["-displayfd", str(write)], pass_fds=[write],
                                  stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        display = ":" + number if number else None
    if server.poll() is not None or not display:
        return None, None
    return server, display


def outside(zachet, fixture):
    return in_session([__file__, zachet, fixture], "ZACHET_ATSPI_INSIDE", 100)


def in_session(script_and_args, inside_marker, timeout):
    """Runs the script again, with `inside_marker` set to 1, inside a private D-Bus
    session on a virtual display of its own with openbox; its exit code, or 77 (skipped)
    when any of that cannot be started."""
    for tool in ("Xvfb", "openbox", "dbus-run-session"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    if not os.path.exists(LAUNCHER):
        skip("at-spi2-core is not installed")
    if subprocess.run(["dbus-run-session", "--", "true"], stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode != 0:
        skip("no D-Bus session could be started")
    server, display = start_display()
    if not server:
        skip("no virtual display could be started")
    wm = None
    try:
        env = dict(os.environ, DISPLAY=display)
        for name in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            env.pop(name, None)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with tempfile.TemporaryDirectory() as runtime:
            os.chmod(runtime, 0o700)
            env.update(XDG_RUNTIME_DIR=runtime, HOME=runtime, NO_AT_BRIDGE="0", GTK_MODULES="")
            env[inside_marker] = "1"
            child = subprocess.run(["dbus-run-session", "--", sys.executable] + script_and_args,
                                   env=env, timeout=timeout)
        return child.returncode
    finally:
        for process in (wm, server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()


# --- Inside the session: the screen reader's side --------------------------------------

class Reader:
    """What an assistive technology hears: focus changes, announcements, caret moves."""

    def __init__(self, Atspi, GLib):
        self.Atspi = Atspi
        self.context = GLib.MainContext.default()
        self.focused = None
        self.focus_count = 0
        self.announced = []
        self.log = []  # (kind, role, name) in arrival order
        self.listeners = []
        for kind in ("object:state-changed:focused", "object:state-changed:showing",
                     "object:text-caret-moved", "window:activate"):
            listener = Atspi.EventListener.new(self.on_event)
            listener.register(kind)
            self.listeners.append(listener)

    def on_event(self, event):
        source = event.source
        try:
            source.clear_cache()
            role = source.get_role_name()
            name = source.get_name()
        except Exception:
            return
        kind = event.type
        if kind.startswith("object:state-changed:focused"):
            if not event.detail1:
                return
            self.focused = source
            self.focus_count += 1
            kind = "focus"
        elif kind.startswith("object:state-changed:showing"):
            if not event.detail1 or role != "notification":
                return
            self.announced.append(name)
            kind = "announce"
        elif kind.startswith("object:text-caret-moved"):
            kind = "caret"
        else:
            kind = "window"
        self.log.append((kind, role, name))

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while self.context.pending():
                self.context.iteration(False)
            time.sleep(0.01)

    def wait(self, condition, what, timeout=5.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            while self.context.pending():
                self.context.iteration(False)
            if condition():
                self.pump(0.05)  # let the events of the same step arrive
                return
            time.sleep(0.01)
        raise AssertionError("waited in vain for " + what + "; last events: " +
                             repr(self.log[-8:]))

    def focus(self):
        """The focused object as the reader finds it; empty once the object is gone. Its
        parent is the nearest one with a name: a reader passes over nameless containers
        (the answers' scrolling column) when it tells where the focus is."""
        found = {"name": "", "role": "", "description": "", "parent": "", "checked": False}
        obj = self.focused
        if not obj:
            return found
        try:
            obj.clear_cache()
            parent = obj.get_parent()
            while parent:
                parent.clear_cache()
                if parent.get_name():
                    break
                parent = parent.get_parent()
            found.update(name=obj.get_name(), role=obj.get_role_name(),
                         description=obj.get_description(),
                         parent=parent.get_name() if parent else "",
                         checked=obj.get_state_set().contains(self.Atspi.StateType.CHECKED))
        except Exception:  # a closed dialog's objects vanish with it
            pass
        return found


class Keyboard:
    """Keys pressed through the registry, which sends them to the display like a keyboard."""

    CONTROL, ALT = 1 << 2, 1 << 3  # the X modifier masks
    KEYSYMS = {"Tab": 0xFF09, "BackTab": 0xFE20, "space": 0x20, "Escape": 0xFF1B, "Return": 0xFF0D,
               "Page_Down": 0xFF56, "Page_Up": 0xFF55, "F4": 0xFFC1, "Down": 0xFF54,
               "Up": 0xFF52}

    def __init__(self, Atspi, reader):
        self.Atspi = Atspi
        self.reader = reader

    def sym(self, keysym):
        self.Atspi.generate_keyboard_event(keysym, None, self.Atspi.KeySynthType.SYM)
        self.reader.pump(0.02)

    def press(self, key, modifiers=0):
        keysym = self.KEYSYMS.get(key, ord(key[0]) if len(key) == 1 else None)
        synth = self.Atspi.KeySynthType
        if modifiers:
            self.Atspi.generate_keyboard_event(modifiers, None, synth.LOCKMODIFIERS)
        self.sym(keysym)
        if modifiers:
            self.Atspi.generate_keyboard_event(modifiers, None, synth.UNLOCKMODIFIERS)
        self.reader.pump(0.02)

    def type(self, text):
        for character in text:
            self.sym(ord(character))


def find_application(Atspi, name, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app and app.get_name() == name:
                return app
        time.sleep(0.1)
    return None


def window_roles_below_top(app):
    """Objects under the program's window that say they are windows themselves."""
    found = []

    def walk(obj, depth):
        for i in range(obj.get_child_count()):
            child = obj.get_child_at_index(i)
            if not child:
                continue
            role = child.get_role_name()
            if depth > 0 and role in WINDOW_ROLES:
                found.append("%s %r" % (role, child.get_name()))
            walk(child, depth + 1)

    walk(app, 0)
    return found


def inside(zachet, fixture):
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
    except (ImportError, ValueError):
        skip("the AT-SPI bindings for Python are not installed")
    subprocess.Popen([LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
    reader = Reader(Atspi, GLib)
    keys = Keyboard(Atspi, reader)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               LANG="C.UTF-8")
    program = subprocess.Popen([zachet], env=env, stderr=subprocess.PIPE)
    steps = []

    def step(what, key=None, modifiers=0, text=None):
        if text is not None:
            keys.type(text)
        elif key:
            keys.press(key, modifiers)
        steps.append(what)

    def focus_is(name, role, parent=None):
        def condition():
            f = reader.focus()
            return f["name"] == name and f["role"] == role and (
                parent is None or f["parent"] == parent)
        return condition

    def announced_with(prefix, since):
        return lambda: any(a.startswith(prefix) for a in reader.announced[since:])

    def question_first(number, since, returning_to=None):
        """After a key that shows a question: what is heard first is «Вопрос N из 3.» with
        the wording, the heading is heard once, and the focus comes to an answer after.
        `returning_to`: the control that gets the focus back as a message box closes."""
        heard = [e for e in reader.log[since:] if e[0] in ("focus", "announce")]
        while heard and heard[0][0] == "focus" and heard[0][2] == returning_to:
            heard.pop(0)
        check(heard and heard[0][0] == "announce" and
              heard[0][2].startswith("Вопрос %d из 3. " % number) and
              any(w in heard[0][2] for w in WORDINGS),
              "question %d is heard first, with its wording: %r" % (number, heard))
        check(sum(e[2].count("Вопрос %d из 3" % number) for e in heard) == 1,
              "«Вопрос %d из 3» is heard once: %r" % (number, heard))
        answers = [e for e in heard if e[0] == "focus" and e[1] in ("radio button", "check box")]
        check(not answers or answers[-1][2].startswith("1: "),
              "the first answer takes the focus, named by its text: %r" % heard)

    try:
        app = find_application(Atspi, "Зачёт")
        if not app:
            raise AssertionError("the program never appeared to AT-SPI")
        # The first window of a run may take a while on a loaded machine.
        reader.wait(focus_is("Открыть тест", "push button"), "the open button", timeout=15.0)
        step("Space: the open dialog", "space")
        reader.wait(lambda: reader.focus()["role"] == "text" and
                    any(e[0] == "window" and e[1] == "dialog" for e in reader.log),
                    "the file name box of the open dialog", timeout=10.0)
        step("type the file's path", text=os.path.abspath(fixture))
        step("Enter", "Return")
        # The window must come back active: else the keys and the reader go nowhere.
        reader.wait(focus_is("Имя", "text"), "the first-name box")
        check(reader.focus()["description"].startswith("Проба. Категорий в тесте: 1."),
              "the summary goes with the first-name box: " + reader.focus()["description"])
        bad = window_roles_below_top(app)
        check(not bad, "only the window may say it is one: " + ", ".join(bad))
        top = app.get_child_at_index(0)
        check(top.get_role_name() == "frame" and top.get_name() == "Тест",
              "the window is a frame called Тест")

        step("type the first name", text="Ivan")
        reader.pump(0.3)  # the typed letters' own caret moves
        mark = len(reader.log)
        step("Tab", "Tab")
        reader.wait(focus_is("Фамилия", "text"), "the last-name box, next on screen")
        before = reader.log[mark:]
        first_focus = next(i for i, e in enumerate(before) if e[0] == "focus")
        check(not any(e[0] == "caret" and e[2] == "Фамилия" for e in before[:first_focus]),
              "no caret move ahead of the focus on the last-name box: %r" % before)
        step("type the last name", text="Petrov")
        step("Tab", "Tab")
        reader.wait(focus_is("Группа", "text"), "the group box")
        step("type the group", text="IT")
        step("Tab", "Tab")
        reader.wait(focus_is("Начать тестирование", "push button"), "the start button")

        heard = len(reader.announced)
        mark = len(reader.log)
        step("Space: start", "space")
        reader.wait(lambda: reader.focus()["role"] in ("radio button", "check box"),
                    "an answer of question 1")
        reader.wait(announced_with("Время не ограничено. Строгий режим: ", heard),
                    "the time and the strict mode told after the question")
        question_first(1, mark)

        step("2: choose answer 2", "2")
        reader.wait(lambda: reader.focus()["name"].startswith("2: ") and reader.focus()["checked"],
                    "answer 2 chosen and focused")

        heard = len(reader.announced)
        step("Ctrl+T: the time", "t", Keyboard.CONTROL)
        reader.wait(announced_with("Время не ограничено.", heard), "the time told")

        heard = len(reader.announced)
        mark = len(reader.log)
        step("Alt+F4 in strict mode", "F4", Keyboard.ALT)
        reader.wait(announced_with("Окно нельзя закрыть", heard), "the refused close told")
        reader.pump(0.5)
        check(program.poll() is None, "the strict attempt keeps the window")
        after = reader.log[mark:]
        activations = [i for i, e in enumerate(after) if e[0] == "window"]
        if activations:  # a window manager that reactivated the window: told after it
            check(any(e[0] == "announce" and e[2].startswith("Окно нельзя закрыть")
                      for e in after[activations[-1]:]),
                  "the refusal is told again once the window is active: %r" % after)

        for number in (2, 3):
            mark = len(reader.log)
            heard = len(reader.announced)
            step("Page Down", "Page_Down")
            reader.wait(announced_with("Вопрос %d из 3. " % number, heard),
                        "question %d announced" % number)
            reader.wait(lambda: reader.focus()["name"].startswith("1: "),
                        "the first answer of question %d" % number)
            question_first(number, mark)
        step("1: answer question 3", "1")
        reader.wait(lambda: reader.focus()["checked"], "answer 1 of question 3 chosen")

        def to_end_button():
            for _ in range(12):
                if reader.focus()["name"] == "Закончить тестирование":
                    return
                count = reader.focus_count
                step("Tab", "Tab")
                reader.wait(lambda: reader.focus_count > count, "the focus to move on Tab")
            raise AssertionError("Tab never reached «Закончить тестирование»")

        to_end_button()
        step("Space: end with question 2 unanswered", "space")
        reader.wait(focus_is("Да", "push button"), "the end question's Yes")
        check(any(e[0] == "window" and e[1] == "alert" for e in reader.log[-6:]),
              "the end question is an alert window")
        heard = len(reader.announced)
        mark = len(reader.log)
        step("Escape: No", "Escape")
        reader.wait(announced_with("Вопрос 2 из 3. ", heard), "back on question 2")
        reader.wait(lambda: reader.focus()["name"].startswith("1: "),
                    "the first answer of question 2")
        question_first(2, mark, returning_to="Закончить тестирование")
        step("1: answer question 2", "1")
        reader.wait(lambda: reader.focus()["checked"], "answer 1 of question 2 chosen")

        to_end_button()
        heard = len(reader.announced)
        mark = len(reader.log)
        step("Space: end", "space")
        # The results text takes the focus and is said whole, before anything of «Закрыть».
        reader.wait(lambda: reader.focus()["role"] == "label" and
                    reader.focus()["name"].startswith("Оценка "), "the results text")
        results = reader.focus()["name"]
        check(" из 3. Petrov Ivan, группа IT." in results, "the results name the student: " +
              results)
        spoken = [e for e in reader.log[mark:] if e[0] in ("focus", "announce")]
        check(not any(e[2] == "Закрыть" for e in spoken), "«Закрыть» waits: %r" % spoken)
        step("Ctrl+R: the results again", "r", Keyboard.CONTROL)
        reader.wait(announced_with("Оценка ", heard), "the results repeated")
        check(reader.announced[-1] == results, "Ctrl+R says the results: " + reader.announced[-1])

        step("Space on the results: nothing", "space")
        time.sleep(0.3)
        check(reader.focus()["name"] == reader.announced[-1], "the results stay")
        time.sleep(2.0)  # «Закрыть» takes no key in the first two seconds
        step("Tab", "Tab")
        reader.wait(focus_is("Закрыть", "push button"), "the close button of the results")
        step("Space: close the results", "space")
        # The first window of a run may take a while on a loaded machine.
        reader.wait(focus_is("Открыть тест", "push button"), "the open button", timeout=15.0)
        step("Alt+F4", "F4", Keyboard.ALT)
        program.wait(10)
        check(program.returncode == 0, "the program ends when closed")
    except AssertionError as failure:
        print("FAIL: %s" % failure)
        print_transcript(steps, reader)
        return 1
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    print_transcript(steps, reader)
    print("PASS: a whole attempt by keyboard, %d focus changes, %d announcements"
          % (reader.focus_count, len(reader.announced)))
    return 0


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def print_transcript(steps, reader):
    print("keys: " + " | ".join(steps))
    for kind, role, name in reader.log:
        if kind in ("focus", "announce", "window"):
            print("  %-8s %-13s %s" % (kind, role, name))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    if os.environ.get("ZACHET_ATSPI_INSIDE") == "1":
        sys.exit(inside(*sys.argv[1:]))
    sys.exit(outside(*sys.argv[1:]))
