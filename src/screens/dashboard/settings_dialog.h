#pragma once

// "Settings" in the dashboard's side menu: the settings the program has, in one dialog: the
// theme, the zoom, the service host in use (read-only: it is chosen at installation or on the
// command line), the earlier-time watches and the offline copy.

class QDialog;
class QWidget;

// Opens the dialog over `page` (the dashboard) and returns it (it deletes itself when closed).
QDialog* showSettingsDialog(QWidget* page);
