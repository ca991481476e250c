// The drawing's writer over the document stream: framed records (code,
// length, body) for top-level shapes and holders, so a reader can skip kinds
// it does not know, and interned references, so every shape and variable of
// one drawing is stored once and named by its index afterwards.
#pragma once

#include <memory>

class DConstraintHolder;
class DShape;
class DVariable;
class TOutStream;
template <class T>
class DSet;

class DrawingOutStream {
public:
    explicit DrawingOutStream(TOutStream* stream);
    ~DrawingOutStream();

    TOutStream* getStream() const { return stream_; }
    void startDrawing();
    void endDrawing();
    void writeGenericShape(DShape* shape);
    void writeGenericConstraint(DConstraintHolder* holder);
    // The index, followed by the body on the first appearance.
    void writeShape(DShape* shape);
    void writeVariable(DVariable* variable);

private:
    TOutStream* stream_;                          // not owned
    std::unique_ptr<DSet<DVariable*>> variables_; // written so far, by index
    std::unique_ptr<DSet<DShape*>> shapes_;
};
