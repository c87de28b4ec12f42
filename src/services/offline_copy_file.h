#pragma once

// Where the offline copy of the patient's dashboard lives, and its removal at start when it
// is older than 30 days. QtCore only: start-up runs this before the signed-in part is loaded.

#include <QString>

// {AppDataLocation}/offline-copy.bin
QString offlineCopyPath();
// The copy is kept for 30 days after the fetch it holds.
inline constexpr int kOfflineCopyMaxAgeDays = 30;
// Deletes the copy when its file was last written more than 30 days ago (the sealed fetch
// time is checked again whenever the copy is opened). True when a file was deleted.
bool removeExpiredOfflineCopy();
