#pragma once
// The pattern steps both gesture screens run — the full-screen lock and the setting screen — kept
// in one place: check the stored pattern with a limited number of attempts, create a new pattern in
// two drawings, change it (the old pattern, then a creation) and clear it. The screen hands in the
// mode (a reference to its `nLockViewType`), its texts, its tip line and grid, and itself as the
// Endings told what happens at each ending; the engine keeps the drawings, the attempts left and
// the texts of the current step. GestureLockScreen, below, is what both screens are built on.
//
//   appear()        at every appearance: the attempts are full again, the drawings are forgotten,
//                   the stored pattern is read; returns the first tip of the mode
//   lockString()    one finished drawing: the step of the mode (check or create), then stepDone()
//   setTip()        the tip line in grey, fading in; setErrorTip(): the drawing in the grid's error
//                   look, the tip in red, the tip line shaking
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "LLLockView.h"
#include "Theme.h"
#include "gfx/Color.h"

namespace ui {
class ImageView;
class Label;
} // namespace ui

// The gesture screens' mode.
enum LockViewType : int32_t {
    LockViewTypeCheck = 0,
    LockViewTypeCreate = 1,
    LockViewTypeModify = 2,
    LockViewTypeClean = 3,
};

class GestureLockEngine {
public:
    // What differs between the two screens' texts; the tips of changing and clearing are shared.
    struct Texts {
        // Wrong patterns allowed since the screen appeared; the last one ends in `lockedOut`.
        int32_t attempts;
        // The tip when one attempt is left.
        std::string lastChanceTip;
        // `tip1` in check mode.
        std::string checkTip;
        // `tip1` to `tip3` of a creation: its first drawing, the confirmation asked, success.
        std::string createTips[3];
    };

    // What a screen does where the steps end (the screen itself, held weakly).
    class Endings {
    public:
        virtual ~Endings() = default;
        // Check mode: the stored pattern was drawn.
        virtual void patternChecked() {}
        // Clear mode: the stored pattern was drawn; it is removed already.
        virtual void patternCleared() {}
        // A new pattern was confirmed; it is stored and "create" is "1" already.
        virtual void patternCreated() {}
        // A first drawing waits for its confirmation (after it, and after a mismatching one).
        virtual void confirmationAsked() {}
        // The last allowed wrong pattern was drawn.
        virtual void lockedOut() {}
        // After every step.
        virtual void stepDone() {}
    };

    GestureLockEngine(const int32_t& mode, Texts texts);
    GestureLockEngine(const GestureLockEngine&) = delete;
    GestureLockEngine& operator=(const GestureLockEngine&) = delete;

    // The screen's tip line and grid once it has built them, and the screen as the Endings.
    void attach(const std::shared_ptr<ui::Label>& tipLine, const std::shared_ptr<LLLockView>& grid,
                std::weak_ptr<Endings> endings);

    int32_t nRetryTimesRemain{0};
    // The stored record read at appearance (a salted hash), or none.
    std::optional<std::string> savedPassword;
    // The verified old pattern (changing), the first and the second drawing of a new one.
    std::string passwordOld;
    std::string passwordNew;
    std::string passwordconfirm;
    // The texts of the current step.
    std::string tip1, tip2, tip3;

    std::string appear();
    void lockString(const std::string& pattern);
    void checkPassword(const std::string& pattern);
    void createPassword(const std::string& pattern);
    // Starts a creation again: the new drawings are forgotten and `tip1` shows (no control of the
    // screens is wired to it).
    void tipButtonPressed();
    // Forgets the drawings of a creation in progress (a new login ends it).
    void forgetNewDrawings();
    // Stores the new pattern when it was drawn twice alike; a half-done creation stores nothing.
    void storeConfirmedDrawing() const;
    bool awaitingConfirmation() const { return !passwordNew.empty() && passwordconfirm.empty(); }

    void setTip(const std::string& tip);
    void setErrorTip(const std::string& tip, const std::string& errorPswd);

    // The first tip of a mode, shown at appearance.
    static std::string firstTip(int32_t mode);
    static constexpr const char* kMismatchTip = "与上一次绘制不一致，请重新绘制";

    // What both screens show: the grey of their texts, and the round avatar of 60 points at `y`.
    static gfx::Color textGrey() { return theme::kTextHint; }
    static std::shared_ptr<ui::ImageView> addAvatar(ui::View& root, double y);

private:
    void wrongPattern(const std::string& pattern);

    template <typename Step> void tell(Step step) const {
        if (auto endings = endings_.lock()) ((*endings).*step)();
    }

    const int32_t& mode_;
    Texts texts_;
    std::weak_ptr<ui::Label> tipLine_;
    std::weak_ptr<LLLockView> grid_;
    std::weak_ptr<Endings> endings_;
};

// What both gesture screens are made of around the engine: the mode, the avatar, the tip line and
// the grid whose drawings go to the steps, and the steps. Each screen builds the views in its own
// layout, attaches them to the steps, and says in its Endings how the steps end.
class GestureLockScreen : public LLLockDelegate, public GestureLockEngine::Endings {
public:
    // The mode (LockViewType), set by the opener before the screen appears.
    int32_t nLockViewType;
    GestureLockEngine steps;

    std::shared_ptr<ui::ImageView> userHeadImage;
    std::shared_ptr<ui::Label> tipLable;
    std::shared_ptr<LLLockView> lockview;

    // LLLockDelegate: a finished drawing goes to the steps; a short one shows its tip.
    void lockString(const std::string& pattern) override { steps.lockString(pattern); }
    void setErrorTip(const std::string& tip, const std::string& errorPswd) override {
        steps.setErrorTip(tip, errorPswd);
    }

protected:
    GestureLockScreen(int32_t mode, GestureLockEngine::Texts texts)
        : nLockViewType(mode), steps(nLockViewType, std::move(texts)) {}
};
