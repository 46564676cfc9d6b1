// What the table does with the links of its configuration, and the hidden
// developer buttons.
#include "tablefixture.h"

class ConfigurationTest : public TableTest {
protected:
    void links(const QString& homePage, const QString& exitLink)
    {
        t->applyConfiguration(QStringLiteral("Table\r\n%1\r\n%2\r\n").arg(homePage, exitLink));
        ASSERT_EQ(s().site.homePage, homePage);
        ASSERT_EQ(s().site.exitLink, exitLink);
    }
};

// The links come from the network: only web addresses are ever opened.
TEST_F(ConfigurationTest, LinksOpenOnlyWhenTheyAreWebAddresses)
{
    for (const QString& exitLink : { QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)") }) {
        SCOPED_TRACE(exitLink.toStdString());
        links(QStringLiteral("https://h.example/"), exitLink);
        t->closed();
        EXPECT_TRUE(opened.isEmpty());
    }
    links(QStringLiteral("/usr/bin/xterm"), QStringLiteral("https://x.example/"));
    t->useHomeLink();
    EXPECT_TRUE(opened.isEmpty());
    // The home-page button still closes the table, without the question.
    EXPECT_TRUE(t->requestClose());
    EXPECT_TRUE(questions.isEmpty());

    // Web addresses are opened.
    t->closed();
    EXPECT_EQ(opened, QStringList { QStringLiteral("https://x.example/") });
    freshTable();
    links(QStringLiteral("https://h.example/"), QString());
    t->useHomeLink();
    EXPECT_EQ(opened, (QStringList { QStringLiteral("https://x.example/"), QStringLiteral("https://h.example/") }));
}

// The home-page button has a page to open only when the configuration names
// a web address.
TEST_F(ConfigurationTest, AHomeLinkIsConfiguredOnlyAsAWebAddress)
{
    const std::pair<const char*, bool> cases[] = { { "", false }, { "myurl", false }, { "/usr/bin/xterm", false },
        { "file:///etc/passwd", false }, { "javascript:alert(1)", false }, { "https://h.example/", true },
        { "http://h.example/x", true }, { " https://h.example/ ", true } };
    for (const auto& [link, configured] : cases) {
        SCOPED_TRACE(link);
        links(QString::fromUtf8(link), QString());
        EXPECT_EQ(t->homeLinkConfigured(), configured);
    }
}
