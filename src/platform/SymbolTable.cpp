/*
 * Holds the fixed table from the program's symbol names to icon names of the Breeze theme and
 * hands it out as a read-only view. The symbol code walks the rows once to fill a hash from symbol
 * name to icon-name list, and walks them again, in table order, when it lists the names. The first
 * time a known symbol's file is wanted, its list is split at the spaces and the icon names are
 * looked up one after another until one has a file. That answer, found or not, is then remembered
 * by symbol name.
 */
#include "platform/Symbols.h"

// Symbol name -> Breeze icon names, tried in order. The first names are the 22-point
// monochrome action, place and status icons: they carry a single ink colour, so tinting
// keeps their inner detail. Coloured icons (mimetypes at 32 points and up, emblems) turn
// into solid shapes when tinted and are only late fallbacks.
namespace {

constexpr Symbols::TableRow kRows[] = {
    // Kinds of files
    {"folder",                                  "folder inode-directory"},
    {"doc.richtext",                            "viewpdf application-pdf"},
    {"photo",                                   "photo image-x-generic"},
    {"camera.viewfinder",                       "camera-photo transform-crop"},
    {"shippingbox",                             "package class-or-package"},
    {"archivebox",                              "application-x-archive archive-insert"},
    {"film",                                    "video-x-generic camera-video"},
    {"music.note",                              "audio-x-generic music-note-16th"},
    {"doc.text",                                "x-office-document text-x-generic"},
    {"doc",                                     "view-pages-single document-new"},
    {"ellipsis",                                "view-more-horizontal-symbolic overflow-menu"},
    {"arrow.down.circle",                       "download edit-download"},

    // Special folders and folder symbols chosen from names and contents
    {"menubar.dock.rectangle",                  "user-desktop desktop"},
    {"person.2",                                "group system-users"},
    {"building.columns",                        "view-bank folder-library"},
    {"house",                                   "go-home user-home"},
    {"app.dashed",                              "view-app-grid-symbolic view-grid"},
    {"receipt",                                 "view-financial-list document-export-table"},
    {"dollarsign.circle",                       "format-currency"},
    {"graduationcap",                           "games-achievements"},
    {"airplane",                                "network-flightmode-on"},
    {"mic",                                     "audio-input-microphone mic-on"},
    {"paintbrush",                              "draw-brush"},
    {"briefcase",                               "amarok_cart_view wallet-closed"},
    {"note.text",                               "view-pim-notes note"},
    {"books.vertical",                          "folder-book view-pim-journal"},
    {"chevron.left.forwardslash.chevron.right", "format-text-code code-context"},
    {"gamecontroller",                          "input-gamepad"},
    {"fork.knife",                              "food"},
    {"heart",                                   "love"},
    {"lock",                                    "lock object-locked"},
    {"square.stack.3d.up",                      "layer-visible-on document-multiple"},
    {"rectangle.stack",                         "window-duplicate document-multiple"},
    {"tray",                                    "mail-folder-inbox"},
    {"building.2",                              "view-bank network-server"},
    {"sun.max",                                 "brightness-high"},
    {"wind",                                    "cloudstatus"},

    // Groups, cards and toasts
    {"calendar",                                "view-calendar"},
    {"doc.on.doc",                              "edit-copy"},
    {"clock",                                   "clock"},
    {"checkmark.circle.fill",                   "dialog-ok-apply checkmark"},
    {"xmark",                                   "edit-delete-remove dialog-close"},
    {"xmark.circle.fill",                       "window-close edit-clear"},
    {"largecircle.fill.circle",                 "draw-donut"},
    {"circle",                                  "draw-circle"},
    {"info.circle",                             "help-about dialog-information"},
    {"exclamationmark.triangle",                "dialog-warning data-warning"},
    {"internaldrive",                           "drive-harddisk"},

    // Toolbar and navigation
    {"chevron.left",                            "go-previous"},
    {"chevron.right",                           "go-next"},
    {"chevron.down",                            "go-down"},
    {"arrow.up",                                "go-up"},
    {"arrow.backward.circle.fill",              "go-previous"},
    {"arrow.forward.circle.fill",               "go-next"},
    {"folder.badge.plus",                       "folder-new"},
    {"trash",                                   "user-trash edit-delete"},
    {"square.and.arrow.up",                     "document-share"},
    {"dot.radiowaves.left.and.right",           "network-wireless-hotspot"},
    {"list.bullet",                             "view-list-details"},
    {"square.grid.2x2",                         "view-list-icons"},
    {"rectangle.split.3x1",                     "view-file-columns"},
    {"rectangle.split.2x1",                     "view-split-left-right"},
    {"sidebar.right",                           "sidebar-expand-right"},
    {"chart.bar.xaxis",                         "office-chart-bar"},
    {"arrow.left.arrow.right",                  "swap-panels exchange-positions"},
    {"magnifyingglass",                         "search edit-find"},
    {"arrow.up.arrow.down",                     "view-sort"},
    {"plus",                                    "list-add"},

    // Icon and text sizes
    {"square.grid.4x3.fill",                    "grid-rectangular view-grid"},
    {"square.grid.2x2.fill",                    "view-grid-symbolic view-list-icons"},
    {"textformat.size",                         "format-font-size-more"},
    {"textformat.size.larger",                  "font-size-up format-font-size-more"},
    {"textformat.size.smaller",                 "font-size-down format-font-size-less"},
};

}

// Gives out a view, not a copy. The rows are constants with static storage, so the view stays
// valid for the whole run, may be read from any thread without a lock, and is ready even for a
// caller that runs during static initialisation.
std::span<const Symbols::TableRow> Symbols::table()
{
    // The span takes its length from the array, so a new row needs no count changed elsewhere. The
    // symbol hash keeps the icon-name pointers themselves rather than copies of the text, so the
    // rows have to go on pointing at string literals or other text that lives as long as the
    // program.
    return kRows;
}
