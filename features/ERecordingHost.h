// What a recording section asks of the view its selection is installed in:
// to remember that the section wants the recording palette. The view (a
// higher layer) implements it and settles the palette when the install chain
// ends, so this layer never names the widget.
#pragma once

class ERecordingSection;

class ERecordingHost {
public:
    virtual ~ERecordingHost() = default;

    virtual void requestRecordingPalette(ERecordingSection* section) = 0;
};
