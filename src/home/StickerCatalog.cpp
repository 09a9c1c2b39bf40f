/*
 * Holds the sticker picker's catalogue as constant tables and answers lookups on it. The emoji
 * rows are grouped into packs by StickerPack::all(), which ordered() and search() both start from,
 * and the stamps are built once into a list that stays for the whole run. Flags have no table of
 * pictures: a region code is turned into a pair of regional indicators, and flagCodes() keeps
 * those the emoji font draws as one glyph. Names of regions come from ICU in several languages, so
 * that search() can match a flag by words. Search text and catalogue words go through the same
 * folding before they are compared.
 */
#include "home/StickerCatalog.h"

#include "platform/ComputerSearch.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QTextLayout>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <mutex>

namespace {

// One emoji with the pack it belongs to and its search words, in UTF-8. `pack` must equal one of
// kStickerPackIds: all() picks rows by that id, so a row with another id would appear nowhere.
struct StickerItemRow {
    const char *pack;
    const char *emoji;
    const char *words;
};

// The emoji of the seven packs, pack by pack in display order.
const StickerItemRow kStickerItems[] = {
    {"jp", "\U0001F338", "sakura cherry blossom 桜 さくら 樱花"},
    {"jp", "\U0001F5FB", "fuji mountain 富士山"},
    {"jp", "\u26E9\uFE0F", "torii shrine 鳥居 神社 鸟居"},
    {"jp", "\U0001F3EF", "castle 城 城堡"},
    {"jp", "\U0001F363", "sushi 寿司 すし"},
    {"jp", "\U0001F359", "onigiri rice ball おにぎり 饭团"},
    {"jp", "\U0001F35C", "ramen noodles ラーメン 拉面"},
    {"jp", "\U0001F375", "matcha tea 抹茶 茶"},
    {"jp", "\U0001F361", "dango 団子 だんご"},
    {"jp", "\U0001F38F", "koinobori carp 鯉のぼり"},
    {"jp", "\U0001F38E", "hina dolls 雛人形"},
    {"jp", "\U0001F390", "furin wind chime 風鈴"},
    {"jp", "\U0001F5FE", "japan map 日本"},
    {"jp", "\U0001F98A", "fox kitsune 狐 きつね 狐狸"},
    {"jp", "\U0001F365", "naruto fish cake なると"},
    {"jp", "\U0001F391", "tsukimi moon viewing 月見"},
    {"cn", "\U0001F9E7", "hongbao red envelope lunar new year 红包 春节 お年玉"},
    {"cn", "\U0001F3EE", "lantern 灯笼 提灯"},
    {"cn", "\U0001F409", "dragon 龙 竜"},
    {"cn", "\U0001F432", "dragon face 龙"},
    {"cn", "\U0001F43C", "panda 熊猫 パンダ"},
    {"cn", "\U0001F95F", "dumpling jiaozi 饺子 餃子"},
    {"cn", "\U0001F004", "mahjong 麻将 麻雀"},
    {"cn", "\U0001F96E", "mooncake 月饼 月餅"},
    {"cn", "\U0001F9E8", "firecracker 鞭炮 爆竹"},
    {"cn", "\U0001F315", "full moon mid-autumn 中秋 满月 満月"},
    {"cn", "\U0001F962", "chopsticks 筷子 箸"},
    {"cn", "\U0001F35A", "rice 米饭 ご飯"},
    {"cn", "\U0001F34A", "orange tangerine luck 橘子 みかん"},
    {"cn", "\U0001F38B", "bamboo tanabata 竹 七夕"},
    {"us", "\U0001F5FD", "statue of liberty new york 自由女神 自由の女神"},
    {"us", "\U0001F985", "eagle 鹰 鷲"},
    {"us", "\U0001F354", "burger hamburger 汉堡 ハンバーガー"},
    {"us", "\U0001F32D", "hot dog 热狗 ホットドッグ"},
    {"us", "\U0001F3C8", "american football 橄榄球 アメフト"},
    {"us", "\u26BE", "baseball 棒球 野球"},
    {"us", "\U0001F3C0", "basketball 篮球 バスケ"},
    {"us", "\U0001F383", "halloween pumpkin 万圣节 ハロウィン"},
    {"us", "\U0001F983", "thanksgiving turkey 感恩节 七面鳥"},
    {"us", "\U0001F386", "fireworks fourth of july 烟花 花火"},
    {"us", "\U0001F309", "golden gate bridge 金门大桥 橋"},
    {"us", "\U0001F3DE\uFE0F", "national park 公园 国立公園"},
    {"us", "\U0001F369", "donut doughnut 甜甜圈 ドーナツ"},
    {"us", "\U0001F3B8", "guitar rock 吉他 ギター"},
    {"in", "\U0001FA94", "diya diwali lamp 排灯节 ディワリ"},
    {"in", "\U0001FAB7", "lotus 莲花 蓮"},
    {"in", "\U0001F3CF", "cricket 板球 クリケット"},
    {"in", "\U0001F6FA", "auto rickshaw 三轮车 リキシャ"},
    {"in", "\U0001F418", "elephant 大象 象"},
    {"in", "\U0001F35B", "curry 咖喱 カレー"},
    {"in", "\U0001F96D", "mango 芒果 マンゴー"},
    {"in", "\U0001FAD6", "chai tea teapot 茶 ティーポット"},
    {"eu", "\U0001F950", "croissant 牛角包 クロワッサン"},
    {"eu", "\u26BD", "football soccer 足球 サッカー"},
    {"eu", "\U0001F3F0", "castle 城堡 城"},
    {"eu", "\U0001F9C0", "cheese 奶酪 チーズ"},
    {"eu", "\U0001F6B2", "bike bicycle 自行车 自転車"},
    {"eu", "\U0001F3BB", "violin 小提琴 バイオリン"},
    {"eu", "\U0001F968", "pretzel 椒盐卷饼 プレッツェル"},
    {"eu", "\u2602\uFE0F", "umbrella 雨伞 傘"},
    {"fest", "\U0001F384", "christmas tree 圣诞 クリスマス"},
    {"fest", "\U0001F389", "party celebrate 派对 パーティー"},
    {"fest", "\U0001F382", "birthday cake 生日 誕生日"},
    {"fest", "\U0001F381", "gift present 礼物 プレゼント"},
    {"fest", "\U0001F38D", "kadomatsu new year 門松 正月"},
    {"fest", "\U0001F38A", "confetti 庆祝 くす玉"},
    {"fest", "\U0001F95A", "easter egg 复活节 イースター"},
    {"fest", "\U0001FA85", "piñata pinata ピニャータ"},
    {"day", "\u2708\uFE0F", "travel plane 旅行 飞机 飛行機"},
    {"day", "\U0001F3DD\uFE0F", "holiday island beach 度假 休暇 島"},
    {"day", "\U0001F3A8", "art paint 艺术 アート"},
    {"day", "\U0001F4F8", "photo camera 照片 写真"},
    {"day", "\U0001F3B5", "music 音乐 音楽"},
    {"day", "\U0001F4BC", "work briefcase 工作 仕事"},
    {"day", "\U0001F9FE", "receipt tax invoice 收据 領収書"},
    {"day", "\U0001F3E0", "home house 家"},
    {"day", "\u2B50", "star 星"},
    {"day", "\u2764\uFE0F", "love heart 爱 ハート"},
    {"day", "\U0001F525", "fire hot 火"},
    {"day", "\U0001F331", "plant seedling grow 植物 芽"},
    {"day", "\U0001F393", "school graduation 学校 卒業"},
    {"day", "\U0001F9EA", "lab science 实验 実験"},
    {"day", "\U0001F3AE", "game 游戏 ゲーム"},
    {"day", "\U0001F355", "pizza 披萨 ピザ"},
    {"day", "\u2615", "coffee 咖啡 コーヒー"},
    {"day", "\U0001F436", "dog puppy 狗 犬"},
    {"day", "\U0001F431", "cat 猫"},
    {"day", "\U0001F680", "rocket launch 火箭 ロケット"},
    {"day", "\U0001F4A1", "idea 想法 アイデア"},
    {"day", "\U0001F4DA", "books study 书 本"},
    {"day", "\U0001F3AC", "film movie 电影 映画"},
    {"day", "\U0001F3D4\uFE0F", "mountain snow 山"},
    {"day", "\U0001F319", "moon night 月 夜"},
    {"day", "\u2705", "done check 完成 完了"},
};

// The order here is the order of the packs in all(). A new id also needs its own branch in
// stickerPackName(), or it is shown under the "Everyday" name.
const char *const kStickerPackIds[] = {"jp", "cn", "us", "in", "eu", "fest", "day"};

// Codes are parted by exactly one space, since regionCodes() splits on it and keeps empty parts.
// Each piece but the last therefore ends in a space: without it two codes would run together, and
// with two spaces an empty code would join the list.
const char kStickerRegionCodes[] =
    "AC AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ BR BS BT BV BW BY "
    "BZ CA CC CD CF CG CH CI CK CL CM CN CO CP CR CU CV CW CX CY CZ DE DG DJ DK DM DO DZ EA EC EE EG EH ER ES ET EU FI "
    "FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU IC ID IE IL IM IN IO IQ "
    "IR IS IT JE JM JO JP KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML "
    "MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM PN PR PS "
    "PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV SX SY SZ TA TC TD TF TG TH TJ TK "
    "TL TM TN TO TR TT TV TW TZ UA UG UM UN US UY UZ VA VC VE VG VI VN VU WF WS XK YE YT ZA ZM ZW";

// Regions that get the "eu" pack. This is a choice for the picker and not a list of one union's
// members: CH, GB and NO are in it. Like the longer list, it is split on single spaces.
const char kStickerEuropeanCodes[] =
    "AT BE BG CH CY CZ DE DK EE ES FI FR GB GR HR HU IE IS IT LI LT LU LV MT NL NO PL PT RO SE SI SK";

// The name of a region in a language, empty when ICU has none (it then answers the code).
QString stickerRegionName(const QString &code, const char *language)
{
    // The language is left empty because only the region matters here; the language to answer in
    // is given separately to getDisplayCountry().
    const icu::Locale region("", code.toLatin1().constData());
    icu::UnicodeString name;
    region.getDisplayCountry(icu::Locale(language), name);
    // ICU strings are UTF-16, as QString is, so the units are copied without conversion. The
    // length is passed because getBuffer() promises no terminating zero, and the copy is needed
    // because `name` ends with this function.
    const QString text = QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
    // The comparison is exact, so `code` has to come in upper case, the form in which ICU gives
    // back a region it can't name. A lower-case code would let that answer through as if it were a
    // name.
    return text == code ? QString() : text;
}

// Gives the title of a pack. An id that matches no branch falls through to the last line, which is
// how "day" gets its name.
QString stickerPackName(const QString &id)
{
    if (id == QLatin1String("jp"))
        return QCoreApplication::translate("StickerPack", "Japan", "The pack of emoji of Japan");
    if (id == QLatin1String("cn")) {
        // The region's own name in the user's language.
        const QString name = stickerRegionName(QStringLiteral("CN"), QLocale().name().toLatin1().constData());
        // ICU may have no name for the region, and a pack must not be left without a title, so the
        // English name stands in.
        return name.isEmpty() ? QStringLiteral("China") : name;
    }
    if (id == QLatin1String("us"))
        return QCoreApplication::translate("StickerPack", "USA", "The pack of emoji of the United States");
    if (id == QLatin1String("in"))
        return QCoreApplication::translate("StickerPack", "India", "The pack of emoji of India");
    if (id == QLatin1String("eu"))
        return QCoreApplication::translate("StickerPack", "Europe", "The pack of emoji of Europe");
    if (id == QLatin1String("fest"))
        return QCoreApplication::translate("StickerPack", "Festival", "The pack of festival emoji");
    return QCoreApplication::translate("StickerPack", "Everyday", "The pack of everyday emoji");
}

// Brings text into the form that search() compares. Query and words must both pass through here,
// otherwise a difference in case or width alone would hide a match.
QString stickerFoldedTrimmed(const QString &text)
{
    return ComputerSearch::folded(text).trimmed();
}


}

// Builds the packs anew on each call, so the names follow the language in use at that moment. The
// caller gets its own list and may reorder it, as ordered() does.
QList<StickerPack> StickerPack::all()
{
    QList<StickerPack> packs;
    for (const char *id : kStickerPackIds) {
        StickerPack pack;
        pack.id = QLatin1String(id);
        pack.name = stickerPackName(pack.id);
        for (const StickerItemRow &row : kStickerItems) {
            // qstrcmp compares the text and not the pointers, as equal literals need not share an
            // address. Rows keep their table order within the pack.
            if (qstrcmp(row.pack, id) == 0)
                pack.items.append({QString::fromUtf8(row.emoji), QString::fromUtf8(row.words)});
        }
        packs.append(pack);
    }
    return packs;
}

// Maps a region to a pack id that all() is sure to contain. No region, or one without a pack such
// as "BR", gives nullopt, and ordered() then leaves the fixed order alone.
std::optional<QString> StickerPack::regionalId(const std::optional<QString> &regionCode)
{
    if (!regionCode)
        return std::nullopt;
    // Upper case first, so "jp" and "JP" are treated alike; both tables below hold capitals.
    const QString code = regionCode->toUpper();
    // These four have a pack of their own, whose id is the region code in lower case: "US" gives
    // "us".
    for (const char *regional : {"JP", "CN", "US", "IN"}) {
        if (code == QLatin1String(regional))
            return code.toLower();
    }
    // The list is split and compared code by code. A plain text search in it would also accept
    // pieces that span two codes, such as "T " out of "AT BE".
    if (code.size() == 2 && QString::fromLatin1(kStickerEuropeanCodes).split(u' ').contains(code))
        return QStringLiteral("eu");
    return std::nullopt;
}

// Puts the pack of the user's region in front and tells whether there was one.
StickerPack::Ordered StickerPack::ordered(const std::optional<QString> &regionCode)
{
    Ordered result;
    result.packs = all();
    if (const std::optional<QString> id = regionalId(regionCode)) {
        for (qsizetype i = 0; i < result.packs.size(); ++i) {
            if (result.packs.at(i).id == *id) {
                // Moving, unlike swapping, keeps the other packs in their order. For "FR" the "eu"
                // pack goes from index 4 to 0, giving eu, jp, cn, us, in, fest, day. For "JP"
                // nothing moves, yet regionalFirst is still set.
                result.packs.move(i, 0);
                result.regionalFirst = true;
                break;
            }
        }
    }
    return result;
}

QStringList StickerPack::regionCodes()
{
    return QString::fromLatin1(kStickerRegionCodes).split(u' ');
}

// Turns a region code into the characters that fonts show as a flag. Letters of either case work;
// an empty code, or one without the letters A to Z, gives an empty string.
QString StickerPack::flagEmoji(const QString &code)
{
    QList<char32_t> scalars;
    for (const char32_t scalar : code.toUpper().toUcs4()) {
        // 127462 is U+1F1E6, the regional indicator for A, and the others follow in alphabetical
        // order. For "JP", J is 74 and becomes 127471 (U+1F1EF), P is 80 and becomes 127477
        // (U+1F1F5). For a character below 'A' the unsigned subtraction wraps, but that value is
        // dropped by the check that follows.
        const char32_t flag = scalar - 65 + 127462;
        // Only the 26 regional indicators make a flag; anything else is left out.
        if (scalar >= U'A' && scalar <= U'Z')
            scalars.append(flag);
    }
    return QString::fromUcs4(scalars.constData(), scalars.size());
}

// Finds the flags by laying out each candidate with the emoji font and counting glyphs. The first
// call pays for all the layouts.
QStringList StickerPack::flagCodes()
{
    static QStringList codes;
    static std::once_flag once;
    // call_once makes a second thread wait until the list is complete. Nothing changes `codes`
    // afterwards, so later calls can copy it without a lock.
    std::call_once(once, [] {
        QFont font(QStringLiteral("Noto Color Emoji"));
        font.setPointSizeF(40);
        for (const QString &code : regionCodes()) {
            QTextLayout layout(flagEmoji(code), font);
            // Glyph runs exist only once a line has been laid out, so the line must be created
            // between beginLayout() and endLayout() even though nothing is painted.
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            // A font with the flag joins both indicators into one glyph, while one without it
            // shows two separate letters. The sum goes over all runs because the text may be split
            // between fonts.
            qsizetype glyphs = 0;
            for (const QGlyphRun &run : layout.glyphRuns())
                glyphs += run.glyphIndexes().size();
            // One picture for the pair: the font has this flag.
            if (glyphs == 1)
                codes.append(code);
        }
    });
    return codes;
}

// Collects the words under which search() finds a flag. Languages without a name for the region
// are skipped, and the same name may come up more than once, which does no harm to a substring
// match.
QString StickerPack::flagWords(const QString &code)
{
    const QString upper = code.toUpper();
    QStringList names;
    // Kept in a variable because the loop uses its constData() pointer; a temporary would be gone
    // before the first pass.
    const QByteArray own = QLocale().name().toLatin1();
    for (const char *language : {own.constData(), "en", "ja", "zh_Hans", "zh_Hant"}) {
        const QString name = stickerRegionName(upper, language);
        if (!name.isEmpty())
            names.append(name);
    }
    // The code comes last, so a flag can be found by typing "jp", and the result isn't empty even
    // when ICU knows no name for the region.
    names.append(upper);
    return names.join(u' ');
}

// Matches by substring, so part of a word is enough: "car" finds the carp streamer. Results come
// as emoji in pack order, then stamps, then flags.
QList<HomeSticker::Kind> StickerPack::search(const QString &query, const std::optional<QStringList> &flags)
{
    const QString folded = stickerFoldedTrimmed(query);
    // An empty string is contained in every text, so without this return a blank query would list
    // the whole catalogue.
    if (folded.isEmpty())
        return {};
    QList<HomeSticker::Kind> result;
    QStringList seen;
    for (const StickerPack &pack : all()) {
        for (const Item &item : pack.items) {
            // An emoji is listed once even if several rows hold it. It is marked as seen only on a
            // match, so a later row with other words still gets its chance.
            if (seen.contains(item.emoji))
                continue;
            // The pack's name counts as a search word of each item, so typing the shown name of a
            // pack lists all of it.
            if (stickerFoldedTrimmed(item.words + u' ' + pack.name).contains(folded)) {
                seen.append(item.emoji);
                result.append(HomeSticker::Kind::emoji(item.emoji));
            }
        }
    }
    // Only the words are compared here, not the stamp's id, so a stamp must carry in `words`
    // whatever it should be found by.
    for (const StickerStamp &stamp : StickerStamp::all()) {
        if (stickerFoldedTrimmed(stamp.words).contains(folded))
            result.append(HomeSticker::Kind::stamp(stamp.id));
    }
    // An empty list in `flags` means no flags at all; only nullopt falls back to flagCodes(), with
    // its layout work on first use.
    for (const QString &code : flags ? *flags : flagCodes()) {
        if (stickerFoldedTrimmed(flagWords(code)).contains(folded))
            result.append(HomeSticker::Kind::flag(code));
    }
    return result;
}

// The list is built by the first call, and C++ guarantees that this happens once even with several
// threads. The reference stays valid afterwards, so callers needn't copy the list.
const QList<StickerStamp> &StickerStamp::all()
{
    static const QList<StickerStamp> stamps = [] {
        struct StampRow {
            const char *id;
            quint32 colour;
            const char *path;
            const char *words;
        };
        // Ids must be unique, as named() returns the first match. The paths keep to the commands
        // StampPath reads; capitals are absolute and small letters relative. In "plane", the pen
        // goes from 21,3 to 3,10.5, then "l7 3 3 7.5" adds up to 10,13.5 and 13,21, and "z" closes
        // the shape.
        const StampRow rows[] = {
            {"plane", 0x3D7BEA, "M21 3L3 10.5l7 3 3 7.5zM10 13.5L21 3", "plane travel 飛行機 旅行 飞机"},
            {"house", 0xE8783C, "M3 11l9-7 9 7v9h-6v-6H9v6H3z", "home house 家"},
            {"heart", 0xE2506B, "M12 20s-7-4.5-9-9a4.5 4.5 0 0 1 9-3 4.5 4.5 0 0 1 9 3c-2 4.5-9 9-9 9z",
             "heart love ハート 心 爱心"},
            {"star", 0xE0A526, "M12 3l2.6 5.6 6 .7-4.5 4.1 1.2 6L12 16.5 6.7 19.4l1.2-6L3.4 9.3l6-.7z", "star 星 星星"},
            {"camera", 0x6B57DB, "M4 8h3l2-2h6l2 2h3v11H4zM12 11a3 3 0 1 0 0 6 3 3 0 0 0 0-6z",
             "camera photo カメラ 写真 相机 照片"},
            {"music", 0x23A6A0, "M9 18V6l11-2v12M9 18a3 3 0 1 1-6 0 3 3 0 0 1 6 0zM20 16a3 3 0 1 1-6 0 3 3 0 0 1 6 0z",
             "music 音楽 音乐"},
            {"briefcase", 0x8C5A3C, "M3 8h18v12H3zM8 8V5h8v3M3 13h18", "work briefcase 仕事 工作"},
            {"receipt", 0x3DAA6A, "M6 3h12v18l-2-1.5-2 1.5-2-1.5-2 1.5-2-1.5L6 21zM9 8h6M9 12h6M9 16h4",
             "receipt tax invoice 領収書 税金 收据 税"},
            {"mountain", 0x4C7FA8, "M2 20l7-12 4 6 3-4 6 10z", "mountain 山"},
            {"code", 0x2F3A55, "M8 7l-5 5 5 5M16 7l5 5-5 5M14 4l-4 16", "code 開発 代码 コード"},
            {"book", 0xB9475E, "M4 5c3-1 6-1 8 1 2-2 5-2 8-1v14c-3-1-6-1-8 1-2-2-5-2-8-1zM12 6v14", "book 本 书"},
            {"coffee", 0x7A5236, "M4 9h12v5a5 5 0 0 1-5 5H9a5 5 0 0 1-5-5zM16 11h2a2.5 2.5 0 0 1 0 5h-2M8 3v3M12 3v3",
             "coffee コーヒー 咖啡"},
            {"fuji", 0x4C7FA8, "M2 20l7-13h6l7 13zM9 7l2 3 1-2 1 2 2-3", "fuji mountain japan 富士山 日本"},
            {"torii", 0xD9442E, "M3 5c6 1 12 1 18 0M5 9h14M7 6v15M17 6v15M12 6v3", "torii shrine japan 鳥居 神社 鸟居"},
            {"sakura", 0xE58FB0,
             "M14 12a2 2 0 1 1-4 0 2 2 0 0 1 4 0zM14.5 6.5a2.5 2.5 0 1 1-5 0 2.5 2.5 0 0 1 5 0zM20 11a2.5 2.5 0 1 1-5 0 "
             "2.5 2.5 0 0 1 5 0zM9 11a2.5 2.5 0 1 1-5 0 2.5 2.5 0 0 1 5 0zM11 17.5a2.5 2.5 0 1 1-5 0 2.5 2.5 0 0 1 5 0z"
             "M18 17.5a2.5 2.5 0 1 1-5 0 2.5 2.5 0 0 1 5 0z",
             "sakura cherry blossom 桜 さくら 樱花"},
            {"wave", 0x2F5D9E, "M2 16c3 0 3-3 6-3s3 3 6 3 3-3 6-3M2 20c3 0 3-3 6-3s3 3 6 3 3-3 6-3M8 13c0-4 3-7 7-7-2 2-2 5 0 7",
             "wave sea 波 海 浪"},
            {"lantern", 0xD7322E, "M9 3h6M12 3v2M7 6c-2 3.5-2 8.5 0 12h10c2-3.5 2-8.5 0-12zM9 18v2h6v-2M12 6v12",
             "lantern china festival 提灯 灯笼 春节"},
            {"hongbao", 0xC8102E, "M5 3h14v18H5zM5 8c4 3 10 3 14 0M12 12a2 2 0 1 1 0 4 2 2 0 0 1 0-4z",
             "red envelope hongbao lunar new year お年玉 红包 春节"},
            {"bamboo", 0x3E8E5A, "M10 2v20M8 8h4M8 15h4M10 8c3 0 5-2 7-5M10 15c-3 0-5-2-6-4", "bamboo 竹 竹子"},
            {"wall", 0x9C6B3C, "M2 18h20M3 18v-6h2v2h2v-2h2v2h2v-2h2v2h2v-2h2v2h2v-2h2v6", "great wall china 万里の長城 长城"},
            {"torch", 0x2FA39A, "M9 11h6l-2 10h-2zM12 3c2.5 2 3 5 1 8h-2c-2-3-1.5-6 1-8z", "liberty torch usa 自由の女神 自由女神"},
            {"stripes", 0xB22234, "M3 5h18v14H3zM3 5h8v7H3M11 9h10M3 15h18", "stars stripes usa 星条旗 美国 アメリカ"},
            {"diya", 0xE89B2D, "M3 13h18c-1 4-5 6-9 6s-8-2-9-6zM12 4c2 2 2 4 0 6-2-2-2-4 0-6z", "diya diwali india ディワリ 排灯节 印度"},
        };
        // Ids and paths are plain ASCII, so Latin-1 is enough for them; the words hold Chinese and
        // Japanese and must be read as UTF-8.
        QList<StickerStamp> list;
        for (const StampRow &row : rows)
            list.append({QLatin1String(row.id), row.colour, QLatin1String(row.path), QString::fromUtf8(row.words)});
        return list;
    }();
    return stamps;
}

// Finds a stamp by its exact id, case included, and returns a copy. An unknown id gives nullopt,
// which the caller has to handle.
std::optional<StickerStamp> StickerStamp::named(const QString &id)
{
    for (const StickerStamp &stamp : all()) {
        if (stamp.id == id)
            return stamp;
    }
    return std::nullopt;
}
