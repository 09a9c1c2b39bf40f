/*
 * Checks that the XDG base folders come from the environment when it holds an absolute path and
 * from the defaults otherwise. Variable changes the environment for one scope, and TempHome
 * supplies the home under which the defaults lie. The answers have to follow each change, not a
 * first lookup.
 */
#include "platform/BaseDirs.h"
#include "platform/PathText.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// Sets a variable for the length of a case and puts back what was there.
class Variable {
public:
    // The old state is taken in the initialisers, before the body overwrites it. The name is kept
    // as a pointer, so it has to outlive the object, as a string literal does.
    Variable(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_was(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~Variable()
    {
        // An unset variable and an empty one read the same through qgetenv, so m_had decides
        // between restoring and unsetting.
        if (m_had)
            qputenv(m_name, m_was);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_was;
};

}

TEST(BaseDirs, AnAbsoluteValueWinsAnythingElseIsTheDefault)
{
    TempHome home;
    const struct {
        const char *value;
        QString config;    // "" : the default under the home
        QStringList dirs;  // empty: the default
    } cases[] = {
        {"/srv/conf", QStringLiteral("/srv/conf"), {QStringLiteral("/srv/conf")}},
        {"/srv/conf/", QStringLiteral("/srv/conf"), {QStringLiteral("/srv/conf")}},
        {"", QString(), {}},
        {"relative/conf", QString(), {}},
        {"relative:/a:/b//c::", QString(), {QStringLiteral("/a"), QStringLiteral("/b/c")}},
    };
    // Read as a list, the last case drops the relative and empty parts and tidies /b//c to /b/c;
    // read as a single folder, the same text is not absolute and the default stands.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const Variable config("XDG_CONFIG_HOME", c.value);
        const Variable dirs("XDG_DATA_DIRS", c.value);
        EXPECT_EQ(BaseDirs::configHome(), c.config.isEmpty() ? home.path(QStringLiteral(".config")) : c.config);
        const QStringList standard{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
        EXPECT_EQ(BaseDirs::dataDirs(), c.dirs.isEmpty() ? standard : c.dirs);
    }
    // The other folders follow the same rule, each with its own default.
    const Variable data("XDG_DATA_HOME", "");
    const Variable cache("XDG_CACHE_HOME", "cache");
    const Variable state("XDG_STATE_HOME", "/srv/state");
    const Variable configs("XDG_CONFIG_DIRS", "");
    EXPECT_EQ(BaseDirs::dataHome(), home.path(QStringLiteral(".local/share")));
    EXPECT_EQ(BaseDirs::cacheHome(), home.path(QStringLiteral(".cache")));
    EXPECT_EQ(BaseDirs::stateHome(), QStringLiteral("/srv/state"));
    EXPECT_EQ(BaseDirs::configDirs(), QStringList{QStringLiteral("/etc/xdg")});
}

TEST(BaseDirs, AFolderKeepsTheBytesOfAName)
{
    TempHome home;
    // The byte e9 alone is not valid UTF-8, so plain UTF-8 decoding would lose it; the comparison
    // is therefore made on bytes.
    const QByteArray odd = QFile::encodeName(home.path()) + "/caf\xe9";
    const Variable data("XDG_DATA_HOME", odd);
    EXPECT_EQ(PathText::encode(BaseDirs::dataHome()), odd);
}
