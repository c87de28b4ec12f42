#pragma once

class QWidget;

// Opens the About dialog over `parent` (window-modal; returns at once; the dialog deletes
// itself when closed): the program's version and build, the service host in use, the
// license, and the libraries with their versions.
void showAboutDialog(QWidget* parent);
