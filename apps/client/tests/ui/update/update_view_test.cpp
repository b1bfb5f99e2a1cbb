// The update banner and card drawn from the update state: texts and amounts by stage, which
// controls appear and when they wait for something that blocks.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "ui/update/update_view.h"
#include "update/self_updater.h"

using namespace corvane;
using namespace corvane::ui;
using update::UpdateHint;
using update::UpdatePackage;
using update::UpdateStage;

namespace {

const UpdateHint kOffer{false, "", "1.0.4", QUrl("https://app.corvane.example/downloads")};

UpdateFacts inApp(UpdateStage stage, const QString& version = "1.0.4") {
    UpdateFacts facts;
    facts.inApp = true;
    facts.hint = kOffer;
    facts.offered = kOffer;
    facts.stage = stage;
    facts.version = version;
    return facts;
}

QStringList keys(const std::vector<UpdateControl>& controls) {
    QStringList out;
    for (const auto& control : controls) {
        out << control.key + "=" + control.label;
    }
    return out;
}

TEST(UpdateView, AmountsInMegabytesWithOneDecimal) {
    struct Case {
        qint64 received;
        std::optional<qint64> total;
        QString amount;
    } cases[] = {
        {0, 10485760, " 0% (0.0 of 10.0 MB)"},
        {4404020, 10485760, " 42% (4.2 of 10.0 MB)"},
        {4404019, 10485760, " 41% (4.2 of 10.0 MB)"},  // rounded down
        {10485760, 10485760, " 100% (10.0 of 10.0 MB)"},
        {20000000, 10485760, " 100% (19.1 of 10.0 MB)"},  // clamped
        {0, std::nullopt, ""},
        {3250586, std::nullopt, " 3.1 MB"},
        {3250586, 0, " 3.1 MB"},  // a size of 0 is no size
    };
    for (const auto& c : cases) {
        EXPECT_EQ(amountText(c.received, c.total), c.amount) << c.received;
    }
}

TEST(UpdateView, StatusSentenceByStage) {
    struct Case {
        UpdateFacts facts;
        QString fallback;
        std::optional<QString> text;
    } cases[] = {
        {inApp(UpdateStage::idle), "1.0.4", std::nullopt},
        {inApp(UpdateStage::checking, ""), "1.0.4", QString::fromUtf8("Looking up Corvane 1.0.4\u2026")},
        {inApp(UpdateStage::checking, ""), "", QString::fromUtf8("Looking up Corvane\u2026")},
        {[] {
             auto f = inApp(UpdateStage::downloading);
             f.received = 5242880;
             f.total = 10485760;
             return f;
         }(),
         "", QString::fromUtf8("Downloading Corvane 1.0.4\u2026 50% (5.0 of 10.0 MB)")},
        {inApp(UpdateStage::verifying), "", QString::fromUtf8("Verifying Corvane 1.0.4\u2026")},
        {inApp(UpdateStage::ready), "", "Corvane 1.0.4 is downloaded and verified."},
        {[] {
             auto f = inApp(UpdateStage::ready);
             f.message = "Allow installs first.";
             return f;
         }(),
         "", "Corvane 1.0.4 is downloaded and verified. Allow installs first."},
        {[] {
             auto f = inApp(UpdateStage::installing);
             f.kept = UpdatePackage::linuxDeb;
             return f;
         }(),
         "", QString::fromUtf8("Installing Corvane 1.0.4: enter your password when the system asks\u2026")},
        {[] {
             auto f = inApp(UpdateStage::installing);
             f.kept = UpdatePackage::linuxTarball;
             return f;
         }(),
         "", QString::fromUtf8("Installing Corvane 1.0.4\u2026")},
        {inApp(UpdateStage::restarting), "", QString::fromUtf8("Restarting Corvane\u2026")},
        {[] {
             auto f = inApp(UpdateStage::failed);
             f.message = "The download failed: the connection ended early.";
             return f;
         }(),
         "", "The download failed: the connection ended early."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(updateStatusText(c.facts, c.fallback), c.text);
    }
}

TEST(UpdateView, BannerByStage) {
    const QString session = "Update now is available once this session ends.";
    struct Case {
        const char* what;
        UpdateFacts facts;
        bool visible;
        QString text;
        QStringList actions;
        QString dismiss;  // "" none, "x" the close icon
        bool progressBar;
    } cases[] = {
        {"available",
         inApp(UpdateStage::idle, ""),
         true,
         "Corvane 1.0.4 is available",
         {"update-banner-now=Update now"},
         "Later",
         false},
        {"downloading",
         [] {
             auto f = inApp(UpdateStage::downloading);
             f.received = 1048576;
             f.total = 4194304;
             return f;
         }(),
         true,
         QString::fromUtf8("Downloading Corvane 1.0.4\u2026 25% (1.0 of 4.0 MB)"),
         {"update-banner-cancel=Cancel"},
         "",
         true},
        {"ready",
         inApp(UpdateStage::ready),
         true,
         "Corvane 1.0.4 is downloaded and verified.",
         {"update-banner-now=Install and restart"},
         "Later",
         false},
        {"ready disk image",
         [] {
             auto f = inApp(UpdateStage::ready);
             f.kept = UpdatePackage::macosDmg;
             return f;
         }(),
         true,
         "Corvane 1.0.4 is downloaded and verified.",
         {"update-banner-now=Update now"},
         "Later",
         false},
        {"failed",
         [] {
             auto f = inApp(UpdateStage::failed);
             f.message = "Cancelled.";
             return f;
         }(),
         true,
         "Cancelled.",
         {"update-banner-now=Try again", "update-banner-download=Open download page"},
         "Later",
         false},
        {"handed over disk image",
         [] {
             auto f = inApp(UpdateStage::handedOver);
             f.kept = UpdatePackage::macosDmg;
             f.message = "Drag it.";
             return f;
         }(),
         true,
         "Drag it.",
         {"update-banner-now=Update now", "update-banner-quit=Quit Corvane",
          "update-banner-download=Open download page"},
         "Later",
         false},
        {"installed",
         [] {
             auto f = inApp(UpdateStage::installed);
             f.message = "Installed.";
             return f;
         }(),
         true,
         "Installed.",
         {},
         "",
         false},
        {"nothing offered while idle",
         [] {
             auto f = inApp(UpdateStage::idle);
             f.offered.reset();
             return f;
         }(),
         false,
         "",
         {},
         "",
         false},
        {"required hides it",
         [] {
             auto f = inApp(UpdateStage::idle);
             f.required = true;
             return f;
         }(),
         false,
         "",
         {},
         "",
         false},
        {"no in-app update",
         [] {
             auto f = inApp(UpdateStage::idle);
             f.inApp = false;
             return f;
         }(),
         true,
         "Corvane 1.0.4 is available",
         {"update-banner-download=Download"},
         "x",
         false},
    };
    for (const auto& c : cases) {
        const auto view = updateBannerView(c.facts);
        EXPECT_EQ(view.visible, c.visible) << c.what;
        if (!c.visible) {
            continue;
        }
        EXPECT_EQ(view.text, c.text) << c.what;
        EXPECT_EQ(keys(view.actions), c.actions) << c.what;
        EXPECT_EQ(
            view.dismiss ? (view.dismiss->label.isEmpty() ? QString("x") : view.dismiss->label) : QString(),
            c.dismiss)
            << c.what;
        EXPECT_EQ(view.progressBar, c.progressBar) << c.what;
    }

    auto blocked = inApp(UpdateStage::idle);
    blocked.blocked = session;
    const auto view = updateBannerView(blocked);
    ASSERT_EQ(view.actions.size(), 1u);
    EXPECT_FALSE(view.actions[0].enabled);
    EXPECT_EQ(view.actions[0].tooltip, session);
    EXPECT_EQ(view.blockedLine, session);
    auto downloading = inApp(UpdateStage::downloading);
    downloading.blocked = session;
    EXPECT_FALSE(updateBannerView(downloading).blockedLine) << "no blocking line while a download runs";
}

TEST(UpdateView, RequiredCard) {
    UpdateFacts facts = inApp(UpdateStage::idle, "");
    facts.required = true;
    facts.hint = UpdateHint{true, "", "", QUrl("https://app.corvane.example/downloads")};
    facts.offered.reset();
    auto view = updateCardView(facts);
    ASSERT_TRUE(view.visible);
    EXPECT_EQ(view.versions, "This app 1.0.3");
    EXPECT_EQ(keys(view.actions),
              (QStringList{"update-now=Update now", "update-download=Open download page"}));
    EXPECT_TRUE(view.actions[0].filled);
    EXPECT_FALSE(view.status);
    facts.stage = UpdateStage::failed;
    facts.message = "The update could not be looked up: the service could not be reached.";
    view = updateCardView(facts);
    EXPECT_EQ(view.status, facts.message);
    EXPECT_TRUE(view.statusWarning);
    facts.inApp = false;
    EXPECT_EQ(keys(updateCardView(facts).actions), QStringList{"update-download=Download"});
    facts.required = false;
    EXPECT_FALSE(updateCardView(facts).visible);
}

TEST(UpdateView, ControlsMoveToASecondLine) {
    EXPECT_TRUE(controlsWrap(559, 1, true, 2));
    EXPECT_FALSE(controlsWrap(560, 1, true, 2));
    EXPECT_TRUE(controlsWrap(400, 2, false, 2));
    EXPECT_FALSE(controlsWrap(400, 1, false, 2));
    EXPECT_TRUE(controlsWrap(999, 3, true, 4));
    EXPECT_FALSE(controlsWrap(1000, 3, true, 4));
}

}  // namespace
