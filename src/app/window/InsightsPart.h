#pragma once

// Puts the insights panel beside the active pane's folder view (while Insights is on and
// the folder lists something) and gives the panes the Downloads suggestions the panel's
// cards and the pane's reviews show. Safe to call more than once. Main thread.
namespace InsightsPart {

void install();

}
