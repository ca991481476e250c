// A drawing tool: whether it can work on the current selection, the command
// that makes its element, and the complaint shown when it cannot. The tools
// register their makers by command id at start-up; the drawing builds its
// static table of factories from them.
#pragma once

class DDrawingEnvironment;
class DDrawingGraphics;
class DPoint;
class DShapeSet;
class TTarvolinCommand;

class DFactory {
public:
    using Maker = DFactory* (*)();
    // Tool command ids 900 to 921, one factory each.
    static constexpr int kFirstId = 900;
    static constexpr int kCount = 22;

    DFactory() = default;
    DFactory(const DFactory&) = delete;
    DFactory& operator=(const DFactory&) = delete;
    virtual ~DFactory();

    virtual bool accepts(DShapeSet* selected, const DDrawingGraphics& graphics) = 0;
    // The command that makes the element (the caller posts it), or null.
    virtual TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                                       const DPoint& centre) = 0;
    virtual const char* complain() const = 0;

    static void registerMaker(int id, Maker maker);
    // The maker registered for the id, or null.
    static Maker makerFor(int id);
};
