/*
 * Registers the factory that builds an InsightsPanel for a pane and, before building it, gives the
 * pane a downloads suggestion service if it has none. That service passes the file items, the
 * names of the installed apps and the current time to DownloadRules.
 */
#include "app/window/InsightsPart.h"

#include "app/window/WindowParts.h"
#include "browser/fileops/InstalledApps.h"
#include "browser/insights/DownloadRules.h"
#include "browser/insights/views/InsightsPanel.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/SizeText.h"

namespace InsightsPart {

void install()
{
    // A factory already registered for this slot stays, so a repeated call changes nothing.
    if (WindowParts::panePart(WindowParts::PanePart::insightsPanel))
        return;
    WindowParts::registerPanePart(WindowParts::PanePart::insightsPanel,
                                  [](ContentState &, DirectoryModel &pane, QWidget *parent) -> QWidget * {
                                      if (!pane.services().downloadSuggestions) {
                                          // The services are copied, changed in one field and set
                                          // back whole, so the pane's other services keep their
                                          // values.
                                          PaneServices services = pane.services();
                                          services.downloadSuggestions = [](const QList<FileItem> &items,
                                                                            const QDateTime &now) {
                                              return DownloadRules::suggestions(items, InstalledApps::names(), now,
                                                                                &SizeText::byteCount);
                                          };
                                          pane.setServices(std::move(services));
                                      }
                                      return new InsightsPanel(&pane, parent);
                                  });
}

}
