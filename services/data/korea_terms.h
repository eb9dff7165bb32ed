// The answers given on the Korean terms screen. A plain value: KoreaTermsRepository stores it.
#pragma once

class KoreaTerms {
public:
    void agreeInformationConsent() { information_conset_ = true; }
    void agreeTermsOfService() { terms_of_service_ = true; }
    bool isAgreement() const { return information_conset_ && terms_of_service_; }

    bool operator==(const KoreaTerms&) const = default;

    // The stored keys, in the stored order. Stored records depend on the first one's spelling.
    template <class Visitor>
    void fields(Visitor&& field) {
        field("information_conset_", information_conset_);
        field("terms_of_service_", terms_of_service_);
    }

private:
    bool information_conset_ = false;
    bool terms_of_service_ = false;
};
