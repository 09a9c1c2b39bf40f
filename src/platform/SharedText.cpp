#include "platform/SharedText.h"

#include <array>

SharedText::SharedText(const QString &text)
{
    if (text.isEmpty())
        return;
    // A listing gives every item the same folder text: the last few copies this thread made
    // are tried first, by their data, then by their letters. Held here, their data is never
    // another text's.
    static thread_local std::array<QExplicitlySharedDataPointer<const Box>, 4> recent;
    static thread_local size_t next = 0;
    for (const auto &box : recent) {
        if (box && box->text.constData() == text.constData() && box->text.size() == text.size()) {
            m_box = box;
            return;
        }
    }
    for (const auto &box : recent) {
        if (box && box->text == text) {
            m_box = box;
            return;
        }
    }
    m_box = new Box(text);
    recent[next] = m_box;
    next = (next + 1) % recent.size();
}

const QString &SharedText::empty()
{
    static const QString none;
    return none;
}
