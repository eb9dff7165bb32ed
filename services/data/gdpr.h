// The data-protection consent. A plain value: GdprRepository stores it.
#pragma once

class Gdpr {
public:
    bool isAgreed() const { return agreement_; }
    void agree() { agreement_ = true; }
    void disAgree() { agreement_ = false; }

    // Whether consent has to be asked for on this device.
    bool isEnabled() const { return enable_; }
    void enable() { enable_ = true; }
    void disable() { enable_ = false; }

    bool operator==(const Gdpr&) const = default;

    // The stored keys, in the stored order.
    template <class Visitor>
    void fields(Visitor&& field) {
        field("agreement_", agreement_);
        field("enable_", enable_);
    }

private:
    bool agreement_ = false;
    bool enable_ = false;
};
