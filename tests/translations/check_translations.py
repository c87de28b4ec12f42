#!/usr/bin/env python3
"""Fails when the translations are not complete or not up to date with the sources.

1. The committed .ts files equal what scripts/update-translations.sh makes of them now: no
   text of the sources is missing, none is left over.
2. Every entry is finished: no "unfinished", "vanished" or "obsolete" entry, no empty
   translation, both plural forms given, the placeholders of the source kept.
3. Every literal of a tr()/translate() call in the sources is in the Spanish file (what
   lupdate's parser might miss).
4. No patient-facing literal reaches a widget without a translation call: a literal handed
   directly to a text setter, a label, a button, a message bar or a page title.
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


# A literal that starts the argument of one of these reaches the patient as it is.
SHOWN = (r"setText|setAccessibleName|setAccessibleDescription|setToolTip|setPlaceholderText|"
         r"setWindowTitle|setStatusTip|setTabText|setAccessibleTabName|addTab|addAction|"
         r"setFailureText|showSnackbar|showNotice|setTexts|setTitle|setUnavailable|"
         r"new QLabel|new QPushButton|new QCheckBox|new QRadioButton|new AppBar|"
         r"new FailureView|new LoadingScreen|new TaskPage|new IndicatorChip|new BulletPoint|"
         # the screens' own label and button helpers
         r"text|textLabel|styledText|styledLabel|statusText|textButton|button")
LITERAL = (r'(?:QStringLiteral\(|QString\(|QString::fromUtf8\(|QLatin1String\(|'
           r'QString::fromStdString\(|std::string\()?\s*"((?:[^"\\]|\\.)*)"')
UNWRAPPED = re.compile(r"(?<![.>])\b(" + SHOWN + r")\s*\(\s*" + LITERAL)
# The message bars take the text second, after the screen they show on.
UNWRAPPED_SECOND = re.compile(r"\b(showSnackbar|showNotice|addTool|iconButton|actionButton|stepButton)"
                              r"\s*\(\s*[^,()]*(?:\([^()]*\))?[^,()]*,\s*" + LITERAL)


def check_wrapped():
    for path in ui_sources():
        text = open(path, encoding="utf-8").read()
        for match in list(UNWRAPPED.finditer(text)) + list(UNWRAPPED_SECOND.finditer(text)):
            literal = match.group(2)
            # Words, not symbols or style names ("\u2212", "+", "#dialogTitle").
            words = re.sub(r"<[^>]*>|%\d", "", literal)
            if not re.search(r"[A-Za-z]{2}", words):
                continue
            line = text.count("\n", 0, match.start()) + 1
            problems.append(f"{os.path.relpath(path, ROOT)}:{line}: {match.group(1)} gets "
                            f"{literal!r} without a translation call")


check_up_to_date()
check_finished()
check_calls_extracted()
check_wrapped()
for problem in problems:
    print(problem)
print(f"{len(problems)} problem(s)" if problems else "translations complete")
sys.exit(1 if problems else 0)
