#pragma once

#include "browser/search/QuickSwitchItem.h"

#include <QString>
#include <QStringList>

#include <optional>

// The Home page picture's timeline: the typed search word, the results panel, the widget
// edit and the stickers, as pure functions of the page clock t.
namespace HomeTourPicture {

QString searchWord();
const QStringList &captions();

struct StepMark {
    int number = 0;
    QString caption;
    double start = 0;
};
// None before 0.4 s, then step 1, 2 (from 3.6 s) and 3 (from 6.6 s).
std::optional<StepMark> stepMark(double t);

// The made-up count of a kind chip in the results (all 6, folders 2, documents 3, images 1);
// none for the other kinds.
std::optional<int> chipCount(QuickSwitchItem::Chip chip);

// The end of typing: n · 0.14 + 0.9 for a word of n characters.
double typingEnd();
QString typedWord(double t);
bool fieldFocused(double t);
bool caretShown(double t);
// The results panel's progress 0…1.
double found(double t);
// Opacity of the bands under the field.
double dimming(double t);
// The panel's offset from the field's top edge and its opacity.
double resultsOffset(double found);
double resultsOpacity(double found);
// A result row's entrance progress (start from typingEnd()).
double rowProgress(double t, double start);

bool editing(double t);
double swap(double t);
// The wiggle angle of widget card i in degrees while editing.
double wiggle(int card, double t);

struct Sticker {
    bool shown = false;
    double scale = 1;
    double opacity = 0;
};
inline constexpr int kStickerCount = 4;
Sticker sticker(int index, double t);

}
