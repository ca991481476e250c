// What lies under a press in a drawing: the kind of thing hit and the typed
// pointer that goes with it. The mouse modes pick their action and tracker
// from the kind, so each kind carries exactly one pointer.
#pragma once

class DBaseLabel;
class DDrawingElement;
class ECompList;

struct DClick {
    enum Kind { kShape = 0, kConstraint = 1, kLabelText = 2, kLabelFrame = 3, kNothing = 4 };

    static DClick shape(DDrawingElement* e) { return DClick{kShape, e, nullptr, nullptr}; }
    static DClick constraint(DDrawingElement* e) { return DClick{kConstraint, e, nullptr, nullptr}; }
    static DClick labelText(ECompList* l) { return DClick{kLabelText, nullptr, l, nullptr}; }
    static DClick labelFrame(DBaseLabel* l) { return DClick{kLabelFrame, nullptr, nullptr, l}; }
    static DClick nothing() { return DClick{}; }

    Kind kind = kNothing;
    DDrawingElement* element = nullptr; // kinds 0 and 1
    ECompList* list = nullptr;          // kind 2: the text to edit
    DBaseLabel* label = nullptr;        // kind 3
};
