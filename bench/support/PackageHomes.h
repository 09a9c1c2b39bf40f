#pragma once

#include <QString>

// A generated home with developer packages for the package benchmarks: a Homebrew prefix of
// kegs (receipts, opt and bin links), global npm packages with scopes, pip distributions,
// pipx environments, gems, crates and Go programs, each package folder holding
// `filesPerPackage` small files; and optionally an npm cache of `cacheFiles` files.
namespace PackageHomes {

struct Counts {
    int kegs = 300;
    int npm = 1000;
    int pip = 400;
    int pipx = 40;
    int gems = 100;
    int crates = 30;
    int goPrograms = 60;
    int filesPerPackage = 2;
    int cacheFiles = 0;
};

// Fills `home`; the npm packages go to home/.npm-global/lib/node_modules and the pip ones to
// home/.local/lib/python3.11/site-packages.
void make(const QString &home, const Counts &counts);

QString npmPrefix(const QString &home);
QString sitePackages(const QString &home);

}
