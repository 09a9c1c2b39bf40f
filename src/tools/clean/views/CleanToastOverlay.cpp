/*
 * Ties the model's toast to the view that shows it. Undo and close go to the model alone, and the
 * view follows when toastChanged comes back. The model is held by reference and must outlive the
 * overlay.
 */
#include "tools/clean/views/CleanToastOverlay.h"

#include "settings/views/ToastMotion.h"
#include "settings/views/ToastView.h"
#include "tools/clean/BrushUpModel.h"

#include <QWidget>

CleanToastOverlay::CleanToastOverlay(BrushUpModel &model, QWidget *host)
    : QObject(host)
    , m_model(model)
    // Clear of the review bar while a review shows.
    , m_motion(new ToastMotion(host, [&model] { return model.reviewing() ? 78 : 16; }))
{
    m_motion->view()->setObjectName(QStringLiteral("cleanToast"));
    connect(m_motion->view(), &ToastView::undoRequested, this, [this] { m_model.undoFromToast(); });
    connect(m_motion->view(), &ToastView::closeRequested, this, [this] { m_model.setToast(std::nullopt); });
    connect(&model, &BrushUpModel::toastChanged, this, [this] { m_motion->follow(m_model.toast()); });
    connect(&model, &BrushUpModel::reviewingChanged, this, &CleanToastOverlay::place);
    m_motion->follow(m_model.toast());
}

ToastView *CleanToastOverlay::view() const
{
    return m_motion->view();
}

bool CleanToastOverlay::isShowing() const
{
    return m_motion->isShowing();
}

void CleanToastOverlay::place()
{
    // Asks for the bottom margin again, which changes with the review, then lifts the toast above
    // sibling widgets.
    m_motion->place();
    m_motion->view()->raise();
}
