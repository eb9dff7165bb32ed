// Asks a player in Korea to accept the terms of service and the collection of personal information, and pops itself
// once both are ticked. Main thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/engine/scene/layer.h"

class AgreeScene : public engine::Layer {
public:
    static engine::Scene* scene();

    bool init();

private:
    // A text to accept, as the numbers of its first and last paragraph.
    struct Document {
        int first;
        int last;
        const char* checkBoxName;
    };

    void addDocument(const Document& document, engine::Point position, bool& agreed);
    engine::Node* createTextView(const Document& document);
    void finish();

    std::unordered_map<std::string, std::string> texts;
    bool termsAgreed = false;
    bool informationAgreed = false;
};
