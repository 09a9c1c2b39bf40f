#pragma once

// Who makes the program and where people reach him: set when building
// (-DQUENDO_WEB_SITE=… and so on), these values otherwise.
#ifndef QUENDO_MAKER_NAME
#define QUENDO_MAKER_NAME "Orrin"
#endif
#ifndef QUENDO_WEB_SITE
#define QUENDO_WEB_SITE "quendoapp.com"
#endif
#ifndef QUENDO_SOCIAL_HOST
#define QUENDO_SOCIAL_HOST "x.com"
#endif
