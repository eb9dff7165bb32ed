// Tells the outcome of a grant of diamonds. It grants nothing itself. Main thread only.
#pragma once

#include <functional>

#include "shell/dialogs/dialog_layer.h"

class RewardDialog : public DialogLayer {
public:
    enum class Type { Success, Failure, NoReward };
    // Runs just before the dialog removes itself, by a button or by the Back key.
    using OnClose = std::function<void()>;

    static RewardDialog* create(Type type, unsigned count, OnClose onClose);
    static RewardDialog* createSuccess(unsigned count, OnClose onClose = {});
    static RewardDialog* createFailure();
    static RewardDialog* createNoReward();

    bool init(Type type, unsigned count, OnClose onClose);
    void onKeyEscape() override;

private:
    void close();

    OnClose tellClosed = [] {};
};
