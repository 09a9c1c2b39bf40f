#pragma once

#include "home/HomeStickers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One emoji pack of the sticker picker: its emoji in display order, each with search words
// in English, Chinese and Japanese.
struct StickerPack {
    struct Item {
        QString emoji;
        QString words;
    };
    QString id;
    QString name;
    QList<Item> items;

    // The seven packs in their fixed order, names in the user's language.
    static QList<StickerPack> all();
    // The pack of a region ("JP" → "jp", a European region → "eu"), none for others.
    static std::optional<QString> regionalId(const std::optional<QString> &regionCode);
    struct Ordered {
        QList<StickerPack> packs;
        bool regionalFirst = false;
    };
    static Ordered ordered(const std::optional<QString> &regionCode);

    // The 258 candidate region codes, and those the emoji font draws as one picture (worked
    // out once per process).
    static QStringList regionCodes();
    static QStringList flagCodes();
    static QString flagEmoji(const QString &code);
    // The region's names in the user's language, English, Japanese and both Chinese
    // scripts, then the code.
    static QString flagWords(const QString &code);
    // Every emoji, stamp and flag whose words hold `query` (folded for case, accents and
    // width); flags from `flags`, or flagCodes() when none are given.
    static QList<HomeSticker::Kind> search(const QString &query, const std::optional<QStringList> &flags = std::nullopt);
};

// A small line drawing on a coloured postage stamp; its path data lies in a 24 × 24 box.
struct StickerStamp {
    QString id;
    quint32 colour = 0;
    QString path;
    QString words;

    static const QList<StickerStamp> &all();
    static std::optional<StickerStamp> named(const QString &id);
};
