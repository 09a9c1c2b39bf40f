/*
 * Writes a home folder that looks as if several package managers had installed into it, with the
 * metadata files, links and program stubs each of them leaves. Everything is derived from the loop
 * counters, so the same counts give the same names, versions, dependencies and sizes. One section
 * per package manager runs in turn, and all of them write through the same few helpers.
 */
#include "support/PackageHomes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// Tries to open the file first and makes its folders only when that fails, so the many files that
// share a folder cost no extra mkpath().
void put(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // Sections 0 to -2 are all but the last part: "/h/a/b.txt" gives "/h/a".
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        file.open(QIODevice::WriteOnly);
    }
    file.write(content);
}

// File i holds 1500 + 97 × i bytes, so with two files a package gets one of 1,500 bytes and one of
// 1,597.
void fill(const QString &folder, int files)
{
    QDir().mkpath(folder + QStringLiteral("/lib"));
    for (int i = 0; i < files; ++i)
        put(folder + QStringLiteral("/lib/file%1.js").arg(i), QByteArray(1500 + 97 * i, 'x'));
}

// The target is stored as given, and a relative one is read from the folder the link lies in, not
// from the working folder. The link's own folder must exist already, as nothing here creates it.
void symlinkTo(const QString &target, const QString &path)
{
    ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData());
}

// A stub of 8,007 bytes that starts with the ELF magic number and can't be run. The literal is
// split after \x7F because the E of ELF is a hexadecimal digit and would be read as part of the
// escape.
QByteArray program()
{
    return QByteArray("\x7F" "ELF\x02\x01\x01", 7) + QByteArray(8000, '\0');
}

}

namespace PackageHomes {

// make() writes the npm packages under this same path, so a caller who asks here looks where they
// are.
QString npmPrefix(const QString &home)
{
    return home + QStringLiteral("/.npm-global");
}

QString sitePackages(const QString &home)
{
    return home + QStringLiteral("/.local/lib/python3.11/site-packages");
}

void make(const QString &home, const Counts &counts)
{
    const QString prefix = home + QStringLiteral("/.linuxbrew");
    // symlinkTo() makes no folders, so opt and bin must be there before the first keg is linked.
    QDir().mkpath(prefix + QStringLiteral("/opt"));
    QDir().mkpath(prefix + QStringLiteral("/bin"));
    for (int i = 0; i < counts.kegs; ++i) {
        const QString name = QStringLiteral("formula%1").arg(i);
        // The version follows i % 7, and the two links below must repeat it: formula9 lies in
        // Cellar/formula9/1.2.0.
        const QString keg = prefix + QStringLiteral("/Cellar/%1/1.%2.0").arg(name).arg(i % 7);
        QDir().mkpath(keg + QStringLiteral("/bin"));
        QDir().mkpath(keg + QStringLiteral("/.brew"));
        // Each formula depends on the one at half its number, which gives chains: 9 needs 4, 4
        // needs 2, 2 needs 1 and 1 needs 0. Formula 0 has no dependency and leaves the list empty.
        const QString dependency = i > 0 ? QStringLiteral(R"({"full_name": "formula%1", "declared_directly": true})").arg(i / 2) : QString();
        // One keg in three is marked as asked for, the others as brought in by something else.
        put(keg + QStringLiteral("/INSTALL_RECEIPT.json"),
            QStringLiteral(R"({"installed_on_request": %1, "time": 1700000000, "runtime_dependencies": [%2], "source": {"tap": "homebrew/core"}})")
                .arg(i % 3 == 0 ? QStringLiteral("true") : QStringLiteral("false"), dependency)
                .toUtf8());
        put(keg + QStringLiteral("/.brew/") + name + QStringLiteral(".rb"),
            QStringLiteral("class F < Formula\n  desc \"Formula number %1\"\nend\n").arg(i).toUtf8());
        put(keg + QStringLiteral("/bin/") + name, program());
        fill(keg, counts.filesPerPackage);
        // Both links are relative, so they go up from opt or bin to the prefix and then down into
        // the Cellar.
        symlinkTo(QStringLiteral("../Cellar/%1/1.%2.0").arg(name).arg(i % 7), prefix + QStringLiteral("/opt/") + name);
        symlinkTo(QStringLiteral("../Cellar/%1/1.%2.0/bin/%1").arg(name).arg(i % 7), prefix + QStringLiteral("/bin/") + name);
    }

    const QString modules = npmPrefix(home) + QStringLiteral("/lib/node_modules");
    for (int i = 0; i < counts.npm; ++i) {
        // One package in five is scoped, in twenty scopes.
        const QString name = i % 5 == 0 ? QStringLiteral("@scope%1/tool%2").arg(i % 20).arg(i) : QStringLiteral("tool%1").arg(i);
        // A scoped name holds a slash, so its package lies one folder deeper: number 25 is
        // @scope5/tool25. As a scoped i is a multiple of five, the scope numbers that come up are
        // 0, 5, 10 and 15.
        const QString folder = modules + QLatin1Char('/') + name;
        put(folder + QStringLiteral("/package.json"),
            QStringLiteral(R"({"name": "%1", "version": "1.0.%2", "description": "Tool number %2", "bin": {"cmd%2": "bin/cli.js"}})")
                .arg(name)
                .arg(i)
                .toUtf8());
        put(folder + QStringLiteral("/bin/cli.js"), "#!/usr/bin/env node\n");
        fill(folder, counts.filesPerPackage);
    }

    const QString site = sitePackages(home);
    for (int i = 0; i < counts.pip; ++i) {
        const QString name = QStringLiteral("project%1").arg(i);
        // The number is also the minor version: project9 has the folder project9-2.9.dist-info,
        // and its METADATA requires project4.
        const QString info = site + QStringLiteral("/%1-2.%2.dist-info").arg(name).arg(i);
        put(info + QStringLiteral("/METADATA"),
            QStringLiteral("Metadata-Version: 2.1\nName: %1\nVersion: 2.%2\nSummary: Project %2\nRequires-Dist: project%3\n\nLong text.\n")
                .arg(name)
                .arg(i)
                .arg(i / 2)
                .toUtf8());
        put(info + QStringLiteral("/INSTALLER"), "pip\n");
        // The mark is the presence of the file, which has no content; one project in four carries
        // it.
        if (i % 4 == 0)
            put(info + QStringLiteral("/REQUESTED"), "");
        put(info + QStringLiteral("/RECORD"), QStringLiteral("%1/__init__.py,sha256=abc,1234\n%1/core.py,sha256=def,5678\n").arg(name).toUtf8());
        // Names the folder filled on the next line, beside the dist-info folder; the two must
        // agree.
        put(info + QStringLiteral("/top_level.txt"), name.toUtf8() + '\n');
        fill(site + QLatin1Char('/') + name, counts.filesPerPackage);
    }

    for (int i = 0; i < counts.pipx; ++i) {
        const QString venv = home + QStringLiteral("/.local/share/pipx/venvs/app%1").arg(i);
        put(venv + QStringLiteral("/pipx_metadata.json"),
            QStringLiteral(R"({"main_package": {"package": "app%1", "package_version": "3.%1", "apps": ["app%1"]}})").arg(i).toUtf8());
        put(venv + QStringLiteral("/bin/app%1").arg(i), program());
        // An environment gets five times the files of a plain package, ten with the default
        // counts.
        fill(venv, counts.filesPerPackage * 5);
    }

    const QString gems = home + QStringLiteral("/.gem/ruby/3.1.0");
    for (int i = 0; i < counts.gems; ++i) {
        // The specification and the gem's folder are matched by this stem, such as gem9-1.9.0, so
        // both paths are built from it.
        const QString stem = QStringLiteral("gem%1-1.%2.0").arg(i).arg(i);
        // arg() replaces only a % followed by a digit, so the Ruby %q<…> comes through untouched.
        put(gems + QStringLiteral("/specifications/") + stem + QStringLiteral(".gemspec"),
            QStringLiteral("s.summary = \"Gem %1\"\ns.add_runtime_dependency(%q<gem%2>)\ns.executables = [\"gem%1\".freeze]\n")
                .arg(i)
                .arg(i / 2)
                .toUtf8());
        fill(gems + QStringLiteral("/gems/") + stem, counts.filesPerPackage);
        put(gems + QStringLiteral("/gems/") + stem + QStringLiteral("/bin/gem%1").arg(i), "#!/usr/bin/env ruby\n");
    }

    // All crates share one JSON file, so their entries are gathered here and written once after
    // the loop; with no crates it holds an empty object.
    QString installs;
    for (int i = 0; i < counts.crates; ++i) {
        // The text contains )" and would end a plain raw string there, hence the json delimiter.
        // The first argument is the comma between entries, empty for the first one.
        installs += QStringLiteral(R"json(%1"crate%2 0.%2.0 (registry+https://example.org)": {"bins": ["crate%2"]})json")
                        .arg(i ? QStringLiteral(", ") : QString())
                        .arg(i);
        put(home + QStringLiteral("/.cargo/bin/crate%1").arg(i), program());
    }
    put(home + QStringLiteral("/.cargo/.crates2.json"), QStringLiteral(R"({"installs": {%1}})").arg(installs).toUtf8());

    for (int i = 0; i < counts.goPrograms; ++i)
        put(home + QStringLiteral("/go/bin/goprog%1").arg(i), program());

    // Spreads the files over up to 256 folders named with two hexadecimal digits: file 300 goes to
    // 2c/300, as 300 % 256 = 44, and holds 600 + 1 × 50 = 650 bytes.
    for (int i = 0; i < counts.cacheFiles; ++i)
        put(home + QStringLiteral("/.npm/_cacache/content-v2/sha512/%1/%2").arg(i % 256, 2, 16, QLatin1Char('0')).arg(i),
            QByteArray(600 + (i % 13) * 50, 'c'));
}

}
