#pragma once

#include "tools/clean/BrushUp.h"

// Two small kinds. Screen recordings: movie files named as the desktops and the system
// name screen recordings and screencasts, at least 30 days old. Mail attachments: no mail
// client here keeps the attachments it opened in a lasting folder, so that finder finds
// nothing. Nothing is ticked in either. Any thread.
namespace BrushUp {

const QStringList &screenRecordingWords();

QList<Item> findScreenRecordings(const Places &places, const QList<FileFacts> &facts);
std::optional<Item> screenRecordingItem(const FileFacts &facts, const Places &places);
QList<Item> findMailAttachments(const Places &places);

}
