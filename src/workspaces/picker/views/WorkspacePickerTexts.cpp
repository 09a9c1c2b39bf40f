// What the picker's lines say: status, counts, the empty and error messages, card subtitles.
#include "workspaces/picker/views/WorkspacePickerView.h"

#include "browser/views/ListRows.h"
#include "workspaces/WorkspacePlace.h"
#include "workspaces/picker/WorkspacePickerModel.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Shares the translation context "WorkspacePickerView" with viewText() in the view's own file, so
// the picker's strings sit together in the catalogue. A different context string here would leave
// existing translations of these lines unmatched.
QString pickerText(const char *source, const char *comment = nullptr)
{
    return QCoreApplication::translate("WorkspacePickerView", source, comment);
}

}

QString WorkspacePickerView::statusText() const
{
    // A tick outranks the hint: from one picked item on the footer counts, and it falls back to
    // the hint when the last is unticked.
    const int picked = int(m_model.picked().size());
    if (picked > 0)
        return pickerText("%1 picked", "Add to Workspace picker: the footer; the value is how many are ticked").arg(picked);
    return pickerText("Tick what to add; Open › goes into a folder", "Add to Workspace picker: the footer while nothing is ticked");
}

QString WorkspacePickerView::countText() const
{
    const int shown = int(m_model.shown().size());
    if (m_model.isSearching())
        return pickerText("%1 found", "Add to Workspace picker, top right while searching; the value is how many were found")
            .arg(QLocale().toString(shown));
    // With a kind chosen the line counts just the cards shown. Otherwise it takes the larger of
    // total and shown, so a partly listed place still gives its full size and a total that lags
    // behind never reads lower than the cards: total 730 with 500 shown gives 730, total 0 with 12
    // shown gives 12.
    const int count = m_model.kind() ? shown : std::max(m_model.total(), shown);
    return (count == 1 ? pickerText("%1 item", "Add to Workspace picker, top right: how many the place holds (one)")
                       : pickerText("%1 items", "Add to Workspace picker, top right: how many the place holds"))
        .arg(QLocale().toString(count));
}

// rebuildCards() uses this when no card is shown, so a non-empty listed() means that the kind chip
// hid everything. The order of the tests matters: searching comes first because the place's own
// state says nothing about a search, and unreadable comes before empty because a folder that can't
// be read also lists nothing.
std::pair<QString, QString> WorkspacePickerView::message() const
{
    const QString typed = QStringLiteral("\u201C%1\u201D").arg(m_model.trimmedQuery());
    QString headline;
    if (m_model.isSearching() && !m_model.listed().isEmpty())
        headline = pickerText("Nothing of that kind called %1", "Add to Workspace picker: a search found nothing of the "
                                                              "kind picked; the value is what was typed, quoted")
                       .arg(typed);
    else if (m_model.isSearching())
        headline = pickerText("Nothing on your computer called %1", "Add to Workspace picker: a search "
                                                             "found nothing; the value is what was "
                                                             "typed, quoted")
                       .arg(typed);
    else if (m_model.unreadable())
        headline = pickerText("Quendo can't open this folder", "Add to Workspace picker: a folder that can't be read");
    else if (!m_model.listed().isEmpty())
        headline = pickerText("Nothing of that kind here", "Add to Workspace picker: the place has nothing of the kind picked");
    else if (m_model.place().isFolder())
        headline = pickerText("This folder is empty", "Add to Workspace picker: an empty folder");
    else if (m_model.place().type == PickerPlace::Type::recent)
        headline = pickerText("Nothing opened lately", "Add to Workspace picker: Recent is empty");
    else
        headline = pickerText("No saved links yet", "Add to Workspace picker: Links is empty");

    // Stays empty when no branch fits, as for an empty folder; rebuildCards() then hides the
    // second line.
    QString detail;
    if (m_model.isSearching())
        detail = pickerText("Try fewer letters, or another kind. Browse… finds the rest",
                          "Add to Workspace picker: under the search's empty message");
    else if (m_model.unreadable())
        detail = pickerText("You may not have permission to read it, or it is on a drive that isn't there",
                          "Add to Workspace picker: under “Quendo can't open this folder”");
    else if (m_model.place().type == PickerPlace::Type::links && m_model.listed().isEmpty())
        detail = pickerText("Paste Link or New Link… saves one", "Add to Workspace picker: under “No saved links yet”");
    return {headline, detail};
}

QString WorkspacePickerView::moreNote() const
{
    // Total 730 with 500 listed gives "and 230 more". Nothing left over, or a kind chosen, gives
    // an empty string, which hides the note: the remainder is not split by kind, so it would
    // mislead under a chip.
    const int more = m_model.total() - int(m_model.listed().size());
    if (more <= 0 || m_model.kind())
        return {};
    return pickerText("and %1 more: search to find them").arg(QLocale().toString(more));
}

QString WorkspacePickerView::cardSubtitle(const PickerItem &item) const
{
    if (item.kind == PickerItem::Kind::link)
        return item.site;
    // Search results can come from different folders, so the card tells where the item lies
    // instead of its date.
    if (m_model.isSearching())
        return WorkspacePlace::place(item.url, QDir::homePath()).text;
    return ListRows::listDateText(item.date);
}
