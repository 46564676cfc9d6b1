// The end-to-end tests. Each run of this program plays on an X server of its
// own (started before the first test and stopped after the last), so the
// windows, the keyboard focus and the global hotkeys of one test never meet
// another's, and ctest runs the tests side by side.
// E2E_SCREEN=WIDTHxHEIGHT sets the screen's size (1920x1080 unless given).
#include "xserver.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class PrivateXServer : public ::testing::Environment {
public:
    void SetUp() override
    {
        QSize size(1920, 1080);
        const QList<QByteArray> given = qgetenv("E2E_SCREEN").split('x');
        if (given.size() == 2)
            size = QSize(given[0].toInt(), given[1].toInt());
        m_server = std::make_unique<e2e::XServer>(size);
        ASSERT_TRUE(m_server->ok()) << "Xvfb did not start (is the xvfb package installed?):\n" << m_server->log();
        qputenv("DISPLAY", m_server->display());
    }

    void TearDown() override { m_server.reset(); }

private:
    std::unique_ptr<e2e::XServer> m_server;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Started only when a test is to run (not to list the tests).
    ::testing::AddGlobalTestEnvironment(new PrivateXServer);
    return RUN_ALL_TESTS();
}
