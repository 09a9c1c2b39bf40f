/*
 * Keeps the features in one set shared by the three functions and made on first use; installing
 * twice or removing an absent feature changes nothing.
 */
#include "browser/model/InstalledFeatures.h"

#include <QSet>

namespace InstalledFeatures {

namespace {
QSet<int> &installed()
{
    static QSet<int> features;
    return features;
}
}

void install(Feature feature)
{
    installed().insert(int(feature));
}

void remove(Feature feature)
{
    installed().remove(int(feature));
}

bool has(Feature feature)
{
    return installed().contains(int(feature));
}

}
