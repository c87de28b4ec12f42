#!/usr/bin/env python3
"""Fails when the translations are not complete or not up to date with the sources.

1. The committed .ts files equal what scripts/update-translations.sh makes of them now: no
   text of the sources is missing, none is left over.
2. Every entry is finished: no "unfinished", "vanished" or "obsolete" entry, no empty
   translation, both plural forms given, the placeholders of the source kept.
3. Every literal of a tr()/translate() call in the sources is in the Spanish file (what
   lupdate's parser might miss).
4. No patient-facing literal reaches a widget without a translation call: a literal handed
   directly to a text setter, a label, a button, a message bar, a page title or one of our
   own text-taking helpers, in any of the argument positions that take a text.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TS = {"es": os.path.join(ROOT, "translations", "provider-search_es.ts"),
      "en": os.path.join(ROOT, "translations", "provider-search_en.ts")}
UI_DIRS = ["services", "style", "platform", "widgets", "viewmodels", "json_viewer", "shell",
           "screens", "app"]
problems = []


def messages(path):
    """(context, source, numerus) -> [(type attribute, texts)] of one .ts file."""
    found = {}
    for context in ET.parse(path).getroot().findall("context"):
        name = context.findtext("name")
        for message in context.findall("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            numerus = message.get("numerus") == "yes"
            if numerus:
                texts = [form.text or "" for form in translation.findall("numerusform")]
            else:
                texts = [translation.text or ""]
            found.setdefault((name, source, numerus), []).append(
                (translation.get("type"), texts))
    return found


def placeholders(text):
    return sorted(set(re.findall(r"%(?:n|\d)", text)))


def check_up_to_date():
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([os.path.join(ROOT, "scripts", "update-translations.sh"), folder],
                             capture_output=True, text=True)
        if run.returncode != 0:
            problems.append("update-translations.sh failed: " + run.stderr.strip())
            return
        for language, path in TS.items():
            committed = set(messages(path))
            updated = {key for key, entries in messages(
                os.path.join(folder, os.path.basename(path))).items()
                if all(kind not in ("vanished", "obsolete") for kind, _ in entries)}
            for key in sorted(updated - committed):
                problems.append(f"{language}: not in the .ts yet (run "
                                f"scripts/update-translations.sh): {key[0]}: {key[1]!r}")
            for key in sorted(committed - updated):
                problems.append(f"{language}: no longer in the sources: {key[0]}: {key[1]!r}")


def check_finished():
    for language, path in TS.items():
        for (context, source, numerus), entries in messages(path).items():
            where = f"{language}: {context}: {source!r}"
            if len(entries) > 1:
                problems.append(f"{where}: listed twice")
            for kind, texts in entries:
                if kind in ("unfinished", "vanished", "obsolete"):
                    problems.append(f"{where}: {kind}")
                    continue
                if numerus and len(texts) != 2:
                    problems.append(f"{where}: needs two plural forms, has {len(texts)}")
                for text in texts:
                    if not text.strip() and source.strip():
                        problems.append(f"{where}: empty translation")
                    elif placeholders(text) != placeholders(source) and not (
                            numerus and placeholders(text) == [p for p in placeholders(source)
                                                               if p != "%n"]):
                        problems.append(f"{where}: placeholders {placeholders(text)} instead "
                                        f"of {placeholders(source)} in {text!r}")


def ui_sources():
    for folder in UI_DIRS:
        for base, _, files in os.walk(os.path.join(ROOT, "src", folder)):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(base, name)
    yield os.path.join(ROOT, "src", "main.cpp")


def unescape(literal):
    """The text of a C++ string literal's body (the escapes the sources use)."""
    return re.sub(r'\\(u[0-9a-fA-F]{4}|.)',
                  lambda m: chr(int(m.group(1)[1:], 16)) if m.group(1)[0] == "u" and
                  len(m.group(1)) == 5 else {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)),
                  literal)


def check_calls_extracted():
    spanish = {source for (_, source, _) in messages(TS["es"])}
    call = re.compile(r'(?:\btr\(|(?:QCoreApplication::translate|QT_TRANSLATE_N?_?NOOP)\(\s*'
                      r'"[A-Za-z]+"\s*,)\s*"((?:[^"\\]|\\.)*)"\s*[,)]')
    for path in ui_sources():
        text = open(path, encoding="utf-8").read()
        for match in call.finditer(text):
            literal = unescape(match.group(1))
            if literal not in spanish:
                line = text.count("\n", 0, match.start()) + 1
                problems.append(f"{os.path.relpath(path, ROOT)}:{line}: {literal!r} is not in "
                                f"the Spanish file (lupdate did not read it)")


# Where a text reaches the patient: the calls and the argument positions (from 0) that
# take a shown or spoken text. Qt's setters, then our own widgets and text-taking helpers.
QT_SETTERS = {
    "setText": [0], "setAccessibleName": [0], "setAccessibleDescription": [0],
    "setToolTip": [0], "setPlaceholderText": [0], "setWindowTitle": [0], "setStatusTip": [0],
    "setWhatsThis": [0], "setTabText": [1], "addTab": [1, 2], "addAction": [0, 1],
    "addItem": [0, 1], "setItemText": [1], "setLabelText": [0], "setApplicationDescription": [0],
    "setTitle": [0], "setTexts": [0, 1], "setFailureText": [0, 1], "setHeaderTexts": [0, 1, 2],
}
OWN_HELPERS = {
    "QLabel": [0], "QPushButton": [0], "QCheckBox": [0], "QRadioButton": [0],
    "QCommandLineOption": [1],
    "AppBar": [0], "BottomBar": [1], "BulletPoint": [0], "CardDropDown": [0],
    "ChoiceRadioButton": [0], "ElidedLabel": [0], "FailureView": [0, 1, 2],
    "HeaderWidget": [0], "IndicatorChip": [0], "LoadingScreen": [0, 1], "SideMenu": [0, 1, 2],
    "SpokenMessage": [1], "TaskPage": [0, 1], "addCard": [0], "addField": [1],
    "appointmentGroupHeading": [0], "bulletText": [0], "button": [0, 2], "centredText": [0],
    "chipsRow": [1], "choiceDialog": [2], "heading": [0], "linkLabel": [0], "notice": [0],
    "sentence": [0], "showBar": [1], "showError": [0], "showFailureLine": [0],
    "showNotice": [1], "showSnackbar": [1], "statusText": [0], "styledLabel": [0],
    "styledText": [0], "text": [0], "textButton": [0], "textLabel": [0, 2],
    "unreadRecordsNotice": [0], "addTool": [1], "iconButton": [1], "actionButton": [1],
    "stepButton": [1],
}
# A call, or a constructed object ("QCommandLineOption help(...)").
CALL = re.compile(r"(->|\.)?\s*\b(" + "|".join(sorted(set(QT_SETTERS) | set(OWN_HELPERS))) +
                  r")(?:\s+[A-Za-z_]\w*)?\s*[({]")
LITERAL = re.compile(r'^\s*(?:QStringLiteral\(|QString\(|QString::fromUtf8\(|QLatin1String\(|'
                     r'QString::fromStdString\(|std::string\()?\s*"((?:[^"\\]|\\.)*)"')


def without_comments(text):
    """The source with its comments blanked (line numbers kept), strings untouched."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def arguments(text, start):
    """The top-level arguments of the call whose "(" ends just before `start`."""
    found, current, depth, i = [], [], 0, start
    while i < len(text):
        c = text[i]
        if c == '"':
            j = i + 1
            while j < len(text) and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            current.append(text[i:j + 1])
            i = j + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                found.append("".join(current))
                return found
            depth -= 1
        elif c == "," and depth == 0:
            found.append("".join(current))
            current = []
            i += 1
            continue
        current.append(c)
        i += 1
    return found


def unwrapped(source):
    """(line, call, literal) of each literal that reaches the patient untranslated."""
    text = without_comments(source)
    found = []
    for match in CALL.finditer(text):
        member, name = match.group(1), match.group(2)
        # Our helpers are free functions or constructors; a member call of the same
        # name (json.text(...)) is someone else's.
        positions = QT_SETTERS.get(name) if member else (
            OWN_HELPERS.get(name) or QT_SETTERS.get(name))
        if not positions:
            continue
        for index, argument in enumerate(arguments(text, match.end())):
            literal = LITERAL.match(argument)
            if index not in positions or not literal:
                continue
            # Words, not symbols or style names ("\u2212", "+", "#dialogTitle").
            words = re.sub(r"<[^>]*>|%\d", "", literal.group(1))
            if not re.search(r"[A-Za-z]{2}", words):
                continue
            found.append((text.count("\n", 0, match.start(2)) + 1, name, literal.group(1)))
    return found


# The check itself on a small source: what it must find and what it must leave alone.
FIXTURE = r"""
menu->addAction(QStringLiteral("Reschedule"));
button->setText(tr("Cancel Appointment"));
page->setAccessibleName(QStringLiteral("Open appointment"));
column->addWidget(heading(QStringLiteral("Notes"), QStringLiteral("notesHeading")));
auto* chip = new IndicatorChip(std::string("Video Visits"));
QCommandLineOption url(QStringLiteral("service-url"), QStringLiteral("Service URL."), "URL");
label->setObjectName(QStringLiteral("Not a text"));
// heading(QStringLiteral("In a comment"), name);
json.text("key");
BulletPoint(item, color, "BulletList", 2);
"""
FIXTURE_FINDS = [(2, "addAction", "Reschedule"), (4, "setAccessibleName", "Open appointment"),
                 (5, "heading", "Notes"), (6, "IndicatorChip", "Video Visits"),
                 (7, "QCommandLineOption", "Service URL.")]


def check_wrapped():
    if unwrapped(FIXTURE) != FIXTURE_FINDS:
        problems.append(f"the source check finds {unwrapped(FIXTURE)} in its fixture instead of "
                        f"{FIXTURE_FINDS}")
    for path in ui_sources():
        for line, name, literal in unwrapped(open(path, encoding="utf-8").read()):
            problems.append(f"{os.path.relpath(path, ROOT)}:{line}: {name} gets "
                            f"{literal!r} without a translation call")


check_up_to_date()
check_finished()
check_calls_extracted()
check_wrapped()
for problem in problems:
    print(problem)
print(f"{len(problems)} problem(s)" if problems else "translations complete")
sys.exit(1 if problems else 0)
