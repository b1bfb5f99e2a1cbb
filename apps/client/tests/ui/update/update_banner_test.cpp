// The update banner and card as widgets: keys, texts, accessible names, and controls that act or
// wait with the blocking sentence.
#include <gtest/gtest.h>

#include <corvane/testing/qt_application.h>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "corvane/testing/print_qstring.h"
#include "ui/update/announcement_banner.h"
#include "ui/update/update_banner.h"
#include "ui/update/update_required_card.h"
#include "update_scenes.h"

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::ui::testing;
using update::UpdateStage;

namespace {

TEST(UpdateBannerWidget, ShowsTheStageAndRunsItsControls) {
    corvane::testing::offscreenApplication<QApplication>("update_banner_test");
    UpdateFacts facts = offeredFacts(UpdateStage::idle);
    QList<UpdateAction> acted;
    UpdateBanner banner([&] { return facts; }, [&](UpdateAction action) { acted << action; });
    banner.resize(900, 60);
    banner.show();
    EXPECT_EQ(banner.objectName(), "update-banner");
    EXPECT_EQ(banner.findChild<QLabel*>("update-banner-text")->text(), "Corvane 1.0.4 is available");
    auto* now = banner.findChild<QPushButton*>("update-banner-now");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->accessibleName(), "Update now");
    now->click();
    banner.findChild<QPushButton*>("update-banner-dismiss")->click();
    EXPECT_EQ(acted, (QList<UpdateAction>{UpdateAction::now, UpdateAction::later}));
    EXPECT_FALSE(banner.findChild<QProgressBar*>("update-banner-progress")->isVisible());

    facts = offeredFacts(UpdateStage::downloading);
    banner.rebuild();
    QApplication::processEvents();
    EXPECT_EQ(banner.findChild<QLabel*>("update-banner-text")->text(),
              QString::fromUtf8("Downloading Corvane 1.0.4\u2026 42% (21.0 of 50.0 MB)"));
    auto* bar = banner.findChild<QProgressBar*>("update-banner-progress");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 420);
    EXPECT_EQ(banner.findChild<QPushButton*>("update-banner-now"), nullptr);
    EXPECT_NE(banner.findChild<QPushButton*>("update-banner-cancel"), nullptr);
    EXPECT_EQ(banner.findChild<QPushButton*>("update-banner-dismiss"), nullptr)
        << "no Later while downloading";

    facts = offeredFacts(UpdateStage::ready);
    facts.blocked = "Update now is available once this session ends.";
    banner.rebuild();
    QApplication::processEvents();
    auto* install = banner.findChild<QPushButton*>("update-banner-now");
    ASSERT_NE(install, nullptr);
    EXPECT_EQ(install->text(), "Install and restart");
    EXPECT_FALSE(install->isEnabled());
    EXPECT_EQ(install->toolTip(), facts.blocked);
    EXPECT_EQ(banner.findChild<QLabel*>("update-banner-blocked-reason")->text(), facts.blocked);

    facts.required = true;
    banner.rebuild();
    EXPECT_FALSE(banner.isVisible()) << "the card stands in for the banner";
}

TEST(UpdateRequiredCardWidget, SaysWhyWithTheVersions) {
    corvane::testing::offscreenApplication<QApplication>("update_banner_test");
    UpdateFacts facts = requiredFacts();
    QList<UpdateAction> acted;
    UpdateRequiredCard card([&] { return facts; }, [&](UpdateAction action) { acted << action; });
    card.show();
    EXPECT_EQ(card.objectName(), "update-required-card");
    EXPECT_EQ(card.findChild<QLabel*>("update-versions")->text(),
              QString::fromUtf8("Minimum version 1.0.4 \u00b7 Latest version 1.0.5 \u00b7 This app 1.0.3"));
    card.findChild<QPushButton*>("update-download")->click();
    card.findChild<QPushButton*>("update-now")->click();
    EXPECT_EQ(acted, (QList<UpdateAction>{UpdateAction::download, UpdateAction::now}));
    facts.required = false;
    card.rebuild();
    EXPECT_FALSE(card.isVisible());
}

TEST(AnnouncementBannerWidget, ShowsTheLevelTheTextAndItsControls) {
    corvane::testing::offscreenApplication<QApplication>("update_banner_test");
    std::optional<Announcement> shown =
        Announcement{"a1", "Maintenance tonight from 22:00.", AnnouncementLevel::Maintenance,
                     QUrl("https://corvane.example/status"), std::nullopt};
    int opened = 0;
    int dismissed = 0;
    AnnouncementBanner banner([&] { return shown; }, [&] { ++opened; }, [&] { ++dismissed; });
    banner.show();
    EXPECT_EQ(banner.objectName(), "announcement-banner");
    EXPECT_NE(banner.findChild<QWidget*>("announcement-maintenance"), nullptr);
    EXPECT_EQ(banner.findChild<QLabel*>("announcement-text")->text(), "Maintenance tonight from 22:00.");
    banner.findChild<QPushButton*>("announcement-link")->click();
    auto* close = banner.findChild<QPushButton*>("announcement-dismiss");
    EXPECT_EQ(close->accessibleName(), "Dismiss");
    close->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dismissed, 1);

    shown = Announcement{"a2", "Sign-in is slow.", AnnouncementLevel::Info, std::nullopt, std::nullopt};
    banner.rebuild();
    QApplication::processEvents();
    EXPECT_NE(banner.findChild<QWidget*>("announcement-info"), nullptr);
    EXPECT_EQ(banner.findChild<QPushButton*>("announcement-link"), nullptr) << "no link, no Learn more";
    shown.reset();
    banner.rebuild();
    EXPECT_FALSE(banner.isVisible());
}

}  // namespace
