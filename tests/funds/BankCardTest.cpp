// The bank-card list and the binding form against the stand-in: a certified user without a card
// binds one from the empty list and sees it masked, loaded once; the form's read-only rows and
// limits; refusals that keep the form; one binding per intent; the endpoint chosen by `isTL`.
#include "FundsTestSupport.h"

#include "CommonWebVC.h"
#include "MyBankListCell.h"
#include "MyBankListVC.h"
#include "MyBindBankCell.h"
#include "MyBindBankVC.h"
#include "MyRechareVC.h"
#include "UnknownOutcome.h"
#include "UserManager.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"

namespace fundstest {
namespace {

using testsupport::TestService;

constexpr const char* kListPath = "/appUserAccount/bankCard.app";
constexpr const char* kBindPath = "/appUserAccount/addBankCard.app";
constexpr const char* kBindFyPath = "/appUserAccount/addBankCardFy.app";

class BankCardTest : public FundsTest {
protected:
    void SetUp() override {
        FundsTest::SetUp();
        auto& center = base::NotificationCenter::defaultCenter();
        observations_.push_back(center.addObserver(
            kNotificationModifySuccess, [this](const base::Notification&) { posts.push_back("modify"); }));
        observations_.push_back(center.addObserver(
            "bindBankSuccess", [this](const base::Notification&) { posts.push_back("bind"); }));
    }
    void TearDown() override {
        observations_.clear();
        FundsTest::TearDown();
    }
    // The new user, certified at the stand-in, with the account record reloaded.
    void startAsCertifiedNewUser() {
        startOnMyTab(TestService::kNewUserPhone);
        certifyAtTheService(TestService::kNewUserPhone);
        reloadAccountRecord();
    }
    std::shared_ptr<MyBindBankCell> formCell(const std::shared_ptr<MyBindBankVC>& form, int section,
                                             int row) {
        return std::dynamic_pointer_cast<MyBindBankCell>(
            form->tbvInformation->cellForRowAtIndexPath(ui::IndexPath{section, row}));
    }
    std::vector<std::string> shownCards(const std::shared_ptr<MyBankListVC>& list) {
        std::vector<std::string> out;
        for (const auto& cell : list->tbvBank->visibleCells())
            if (auto card = std::dynamic_pointer_cast<MyBankListCell>(cell))
                out.push_back(card->lblBankName->text + " " + card->lblBankNum->text);
        return out;
    }

    std::vector<std::string> posts;

private:
    std::vector<base::NotificationCenter::Token> observations_;
};

TEST_F(BankCardTest, CertifiedUserBindsACardFromTheEmptyListAndSeesItMaskedLoadedOnce) {
    startAsCertifiedNewUser();
    auto list = std::make_shared<MyBankListVC>();
    push(list);
    EXPECT_EQ(list->title(), "银行卡");
    EXPECT_TRUE(driver.hasText("新增银行卡"));
    EXPECT_TRUE(list->tbvBank->isHidden());
    EXPECT_EQ(sent(kListPath), 0u);
    shot("bank-list-empty");

    // Shown several times before the binding: still one load after it.
    ASSERT_TRUE(driver.tapText("提现卡说明"));
    ASSERT_TRUE(waitForTop<CommonWebVC>(1.0));
    topAs<CommonWebVC>()->popVC();
    driver.advance(1.0);
    ASSERT_EQ(topAs<MyBankListVC>(), list);

    ASSERT_TRUE(driver.tapText("新增银行卡"));
    auto form = waitForTop<MyBindBankVC>(1.0);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isTL);
    EXPECT_EQ(form->title(), "银行卡");
    auto name = formCell(form, 1, 0);
    auto identity = formCell(form, 1, 1);
    ASSERT_TRUE(name && identity);
    EXPECT_EQ(name->tfInput->text(), "李明");
    EXPECT_EQ(identity->tfInput->text(), "110105********002X");
    EXPECT_FALSE(name->tfInput->userInteractionEnabled);
    EXPECT_FALSE(identity->tfInput->userInteractionEnabled);
    EXPECT_TRUE(
        driver.hasText("为了您的资金安全，每个账户限绑定1张本人名下银行卡作为提现使用，绑定后不可修改"));

    driver.type(formCell(form, 0, 0)->tfInput, "6225880112345678");
    // The phone is still being edited when "保存" is tapped.
    auto phone = formCell(form, 1, 2)->tfInput;
    driver.type(phone, "13900139000");
    ASSERT_TRUE(phone->isEditing());
    shot("bank-bind-form");
    ASSERT_TRUE(driver.tap(form->btnSave));
    ASSERT_TRUE(waitForToast("银行卡绑定成功"));
    auto bind = lastSent(kBindFyPath);
    EXPECT_EQ(bind.field("bankAccount"), "6225880112345678");
    EXPECT_EQ(bind.field("bankPhone"), "13900139000");
    EXPECT_EQ(sent(kBindPath), 0u);
    EXPECT_EQ(posts, (std::vector<std::string>{"modify", "bind"}));

    ASSERT_TRUE(waitFor([&] { return sent(kListPath) == 1 && !anyLoading(); }));
    driver.advance(2.1);
    driver.advance(0.5);
    ASSERT_EQ(topAs<MyBankListVC>(), list);
    EXPECT_FALSE(list->tbvBank->isHidden());
    EXPECT_EQ(shownCards(list), (std::vector<std::string>{"招商银行 622588********78"}));
    EXPECT_EQ(sent(kListPath), 1u);
    shot("bank-list-bound");

    // With the card bound the recharge screen opens with its information.
    reloadAccountRecord();
    EXPECT_TRUE(AccountRecord::hasBankCard());
    auto recharge = open(std::make_shared<MyRechareVC>(), "/appUserAccount/toRecharge.app");
    EXPECT_EQ(textOf(recharge->lblMinRechargeMoney), "本次最小充值金额100元");
}

TEST_F(BankCardTest, RefusedSavesKeepTheFormAndADoubleTapSendsOneBinding) {
    startAsCertifiedNewUser();
    auto form = std::make_shared<MyBindBankVC>();
    form->isTL = true;
    push(form);
    // Empty fields go out empty; the server's refusal shows.
    ASSERT_TRUE(driver.tap(form->btnSave));
    ASSERT_TRUE(waitForToast("请输入正确的银行卡号"));
    EXPECT_EQ(lastSent(kBindPath).field("bankAccount"), "");
    EXPECT_EQ(lastSent(kBindPath).field("bankPhone"), "");
    EXPECT_TRUE(posts.empty());

    driver.advance(2.0);
    driver.type(formCell(form, 0, 0)->tfInput, "9999880112345678");
    driver.type(formCell(form, 1, 2)->tfInput, "13900139000");
    ASSERT_TRUE(driver.tap(form->btnSave));
    ASSERT_TRUE(waitForToast("暂不支持该银行的银行卡"));
    driver.advance(2.5);
    EXPECT_EQ(topAs<MyBindBankVC>(), form);
    EXPECT_EQ(formCell(form, 0, 0)->tfInput->text(), "9999880112345678");

    auto card = formCell(form, 0, 0)->tfInput;
    card->setText("");
    driver.type(card, "6217000112345678901");
    driver.advance(2.0);
    // The second touch arrives while the first binding is under way, a third after it succeeded.
    ASSERT_TRUE(driver.tap(form->btnSave));
    form->btnClickSave();
    ASSERT_TRUE(waitForToast("银行卡绑定成功"));
    form->btnClickSave();
    driver.advance(0.5);
    EXPECT_EQ(sent(kBindPath), 3u);
    EXPECT_EQ(sent(kBindFyPath), 0u);
}

TEST_F(BankCardTest, FormFieldsKeepTheirLimits) {
    startAsCertifiedNewUser();
    auto form = std::make_shared<MyBindBankVC>();
    push(form);
    EXPECT_EQ(driver.type(formCell(form, 1, 2)->tfInput, "139001390001"), 11);
    EXPECT_EQ(driver.type(formCell(form, 0, 0)->tfInput, std::string(31, '6')), 30);
}

TEST_F(BankCardTest, BoundUserSeesTheCardMaskedAndAListFailureShowsTheMessage) {
    startAsDemoUserOnMyTab();
    auto list = std::make_shared<MyBankListVC>();
    list->isBind = true;
    open(list, kListPath);
    EXPECT_TRUE(list->vBg->isHidden());
    EXPECT_EQ(shownCards(list), (std::vector<std::string>{"招商银行 622588********78"}));

    service->setFault(kListPath, service::Fault::withStatus(500));
    auto again = std::make_shared<MyBankListVC>();
    again->isBind = true;
    open(again, kListPath);
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));
    EXPECT_TRUE(shownCards(again).empty());
}

// The list keeps the state it was opened with on an ordinary load (an answer without a card shows
// no card, not the empty state that invites a binding); only after a binding whose outcome was not
// known does the service's word decide whether a card is bound, either way.
TEST_F(BankCardTest, OnlyAfterAnUnknownBindingTheServiceDecidesWhetherACardIsBound) {
    startAsDemoUserOnMyTab();
    auto withoutCard = service::Fault::rewritten([](const base::Value& answer) {
        base::Value out = answer;
        if (out.contains("result")) out["result"].erase("userBank");
        return out;
    });
    withoutCard.times = 1;
    service->setFault(kListPath, withoutCard);
    auto list = std::make_shared<MyBankListVC>();
    list->isBind = true;
    open(list, kListPath);
    EXPECT_TRUE(list->isBind);
    EXPECT_TRUE(list->vBg->isHidden()) << "an ordinary load turned the list to its empty state";
    EXPECT_TRUE(shownCards(list).empty());

    struct Case {
        const char* name;
        bool cardAtTheService;
    } cases[] = {{"no card", false}, {"a card", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From the bound state to none, then back.
        if (!c.cardAtTheService) service->setFault(kListPath, withoutCard);
        const size_t before = sent(kListPath);
        base::NotificationCenter::defaultCenter().post("bindBankSuccess", nullptr,
                                                       base::Value{{"outcomeUnknown", true}});
        ASSERT_TRUE(waitFor([&] { return sent(kListPath) > before && !anyLoading(); }));
        driver.advance(0.5);
        EXPECT_EQ(list->isBind, c.cardAtTheService);
        EXPECT_EQ(list->vBg->isHidden(), c.cardAtTheService);
    }
}

// A binding whose answer was lost (the service bound the card): the list below the form asks the
// service once, and shows the card. Unknown outcomes of other roads ask nothing of it. While the last
// binding's outcome is not known, a list opened as if no card were bound asks as well; once an
// answer is known, it asks nothing. An older load of the list never lands over a newer one.
TEST_F(BankCardTest, OnlyTheLastBindingsUnknownOutcomeAsksTheServiceAndOnlyOnce) {
    startAsCertifiedNewUser();
    auto list = std::make_shared<MyBankListVC>();
    push(list);
    ASSERT_TRUE(driver.tapText("新增银行卡"));
    auto form = waitForTop<MyBindBankVC>(1.0);
    ASSERT_TRUE(form);
    driver.type(formCell(form, 0, 0)->tfInput, "6225880112345678");
    driver.type(formCell(form, 1, 2)->tfInput, "13900139000");
    auto lost = service::Fault::answerLostAfterEffect();
    lost.times = 1;
    service->setFault(kBindFyPath, lost);
    ASSERT_TRUE(driver.tap(form->btnSave));
    ASSERT_TRUE(waitFor([&] { return sent(kListPath) == 1; })) << "the list did not ask the service";
    // The road ends on the list; the list shows again, and other roads' outcomes go unknown too.
    driver.advance(3.0);
    waitFor([&] { return !anyLoading(); });
    ASSERT_EQ(topAs<MyBankListVC>(), list);
    form.reset(); // a new binding is a new attempt of the user's
    UnknownOutcome::happened();
    ASSERT_TRUE(driver.tapText("提现卡说明"));
    ASSERT_TRUE(waitForTop<CommonWebVC>(1.0));
    topAs<CommonWebVC>()->popVC();
    driver.advance(1.0);
    ASSERT_EQ(topAs<MyBankListVC>(), list);
    landAnswers();
    EXPECT_EQ(sent(kListPath), 1u) << "the list asked again";
    EXPECT_TRUE(list->isBind);
    EXPECT_EQ(shownCards(list), (std::vector<std::string>{"招商银行 622588********78"}));

    // A list opened with no card bound asks while the last binding's outcome is not known.
    {
        auto another = std::make_shared<MyBankListVC>();
        open(another, kListPath);
        EXPECT_EQ(sent(kListPath), 2u);
        EXPECT_TRUE(another->isBind);
        another->popVC();
        driver.advance(1.0);
    }
    ASSERT_EQ(topAs<MyBankListVC>(), list);

    // Its service's word held, a binding accepted meanwhile loads the card anew; the older answer
    // (no card yet) comes last and never lands.
    testsupport::AnswerGate gate;
    auto held = gate.fault(1);
    held.rewrite = [](const base::Value& answer) {
        base::Value out = answer;
        if (out.contains("result")) out["result"].erase("userBank");
        return out;
    };
    service->setFault(kListPath, held);
    auto& center = base::NotificationCenter::defaultCenter();
    center.post("bindBankSuccess", nullptr, base::Value{{"outcomeUnknown", true}});
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
    {
        const auto out = driver.whileAnswersAreOut();
        center.post("bindBankSuccess");
        waitFor([&] { return sent(kListPath) == 4; });
        ASSERT_EQ(sent(kListPath), 4u);
        driver.advance(0.5);
    }
    gate.release();
    landAnswers();
    driver.advance(0.5);
    EXPECT_TRUE(list->isBind);
    EXPECT_EQ(shownCards(list), (std::vector<std::string>{"招商银行 622588********78"}))
        << "the older answer landed over the newer";

    // Once a binding's answer is known, a list opened with no card bound asks nothing.
    auto again = std::make_shared<MyBindBankVC>();
    push(again);
    driver.type(formCell(again, 0, 0)->tfInput, "6225880112345678");
    driver.type(formCell(again, 1, 2)->tfInput, "13900139000");
    ASSERT_TRUE(driver.tap(again->btnSave));
    ASSERT_TRUE(waitFor([&] { return sent(kBindFyPath) == 2 && !anyLoading(); }));
    driver.advance(3.0);
    const size_t before = sent(kListPath);
    auto known = std::make_shared<MyBankListVC>();
    push(known);
    driver.advance(0.5);
    EXPECT_EQ(sent(kListPath), before) << "a list without a card asked after a known outcome";
}

TEST_F(BankCardTest, CardNumbersOfFourteenCharactersOrMoreHideTheirMiddle) {
    EXPECT_EQ(MyBankListCell::maskedCardNumber("1234567890123"), "1234567890123");
    EXPECT_EQ(MyBankListCell::maskedCardNumber("12345678901234"), "123456********");
    EXPECT_EQ(MyBankListCell::maskedCardNumber("6225880212345678"), "622588********78");
    EXPECT_EQ(MyBankListCell::maskedCardNumber("6217000112345678901"), "621700********78901");
}

} // namespace
} // namespace fundstest
