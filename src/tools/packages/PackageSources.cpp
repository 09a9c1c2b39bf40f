/*
 * Turns a home folder and a few environment values into the ordered folder lists that a scan
 * reads. Homebrew's prefixes are chosen first, because the pip and gem folders below are derived
 * from the chosen ones. Only the prefix tests and the listings of version folders touch the disk;
 * other paths are composed whether or not they exist.
 */
#include "tools/packages/PackageSources.h"

#include "tools/packages/PackageFiles.h"

#include <QProcessEnvironment>

using PackageFiles::join;

namespace {

// "Python 3 only": the folders named python3.* of a lib folder, in plain order.
QStringList pythonFolders(const QString &lib)
{
    // The test is a plain prefix: "python3.11" and a bare "python3" pass, "python2.7" does not.
    QStringList folders;
    for (const QString &name : PackageFiles::listNames(lib))
        if (name.startsWith(QLatin1String("python3")))
            folders << join(lib, name);
    return folders;
}

}

PackageSources::Environment PackageSources::Environment::current()
{
    // An unset variable reads as an empty string, which standard() takes as "use the default".
    // `root` keeps its "/".
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    Environment environment;
    environment.cacheHome = system.value(QStringLiteral("XDG_CACHE_HOME"));
    environment.cargoHome = system.value(QStringLiteral("CARGO_HOME"));
    environment.goBin = system.value(QStringLiteral("GOBIN"));
    environment.goPath = system.value(QStringLiteral("GOPATH"));
    return environment;
}

PackageSources PackageSources::standard(const QString &home, const Environment &environment)
{
    // Dropping the leading slash lets the path be joined under the root: with root "/tmp/t",
    // "/usr/local/lib" is looked for as "usr/local/lib" inside it. Pass absolute paths only, or a
    // letter is lost.
    const auto system = [&](const QString &path) { return join(environment.root, path.mid(1)); };
    PackageSources sources;
    sources.systemRoot = environment.root;

    // Homebrew's prefixes on this system, in the order Homebrew itself prefers them.
    const QStringList prefixes{system(QStringLiteral("/home/linuxbrew/.linuxbrew")), join(home, QStringLiteral(".linuxbrew"))};
    for (const QString &prefix : prefixes)
        if (PackageFiles::exists(join(prefix, QStringLiteral("Cellar"))))
            sources.homebrew << prefix;
    // A Caskroom counts only when no prefix has a Cellar: if one prefix has a Cellar and the other
    // just a Caskroom, the second is left out.
    if (sources.homebrew.isEmpty())
        for (const QString &prefix : prefixes)
            if (PackageFiles::exists(join(prefix, QStringLiteral("Caskroom"))))
                sources.homebrew << prefix;

    sources.npm << system(QStringLiteral("/usr/local/lib/node_modules"));
    // All candidate prefixes are taken here, not just those in `sources.homebrew`; a folder that
    // is missing adds no packages.
    for (const QString &prefix : prefixes)
        sources.npm << join(prefix, QStringLiteral("lib/node_modules"));
    sources.npm << join(home, QStringLiteral(".npm-global/lib/node_modules"));
    // nvm gives each Node version its own global folder, so every version listed adds one entry.
    const QString nvm = join(home, QStringLiteral(".nvm/versions/node"));
    for (const QString &version : PackageFiles::listNames(nvm))
        sources.npm << join(join(nvm, version), QStringLiteral("lib/node_modules"));

    for (const QString &python : pythonFolders(join(home, QStringLiteral(".local/lib"))))
        sources.pip << join(python, QStringLiteral("site-packages"));
    // Debian's Python puts packages installed under /usr/local in "dist-packages", unlike the
    // "site-packages" of the user's and Homebrew's folders.
    for (const QString &python : pythonFolders(system(QStringLiteral("/usr/local/lib"))))
        sources.pip << join(python, QStringLiteral("dist-packages"));
    // Must follow the choice of prefixes above, or the list is still empty. as_const keeps the
    // loop from detaching it.
    for (const QString &prefix : std::as_const(sources.homebrew))
        for (const QString &python : pythonFolders(join(prefix, QStringLiteral("lib"))))
            sources.pip << join(python, QStringLiteral("site-packages"));

    sources.pipx << join(home, QStringLiteral(".local/pipx/venvs")) << join(home, QStringLiteral(".local/share/pipx/venvs"));

    sources.cargo = environment.cargoHome.isEmpty() ? join(home, QStringLiteral(".cargo")) : environment.cargoHome;

    // Adds one folder per Ruby version found, such as "3.2.0/specifications" below `rubies`; a
    // folder that lists nothing adds none.
    const auto specifications = [&](const QString &rubies) {
        for (const QString &version : PackageFiles::listNames(rubies))
            sources.gems << join(join(rubies, version), QStringLiteral("specifications"));
    };
    specifications(join(home, QStringLiteral(".local/share/gem/ruby")));
    specifications(join(home, QStringLiteral(".gem/ruby")));
    specifications(system(QStringLiteral("/var/lib/gems")));
    for (const QString &prefix : std::as_const(sources.homebrew))
        specifications(join(prefix, QStringLiteral("lib/ruby/gems")));

    // GOBIN wins over GOPATH, and that over home/go/bin. For a GOPATH of "/a:/b" the result is
    // "/a/bin"; an empty first entry, as in ":/b", falls through to the home folder.
    const QString goPath = environment.goPath.section(QLatin1Char(':'), 0, 0);
    if (!environment.goBin.isEmpty())
        sources.goBin = environment.goBin;
    else if (!goPath.isEmpty())
        sources.goBin = join(goPath, QStringLiteral("bin"));
    else
        sources.goBin = join(home, QStringLiteral("go/bin"));

    const QString cache = environment.cacheHome.isEmpty() ? join(home, QStringLiteral(".cache")) : environment.cacheHome;
    sources.homebrewCache = join(cache, QStringLiteral("Homebrew"));
    // npm's cache lies under the home folder itself, so XDG_CACHE_HOME moves the other two caches
    // but not this one.
    sources.npmCache = join(home, QStringLiteral(".npm/_cacache"));
    sources.pipCache = join(cache, QStringLiteral("pip"));
    return sources;
}
