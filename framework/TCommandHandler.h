// How a row of a descriptor table is answered. A handler serves one family of
// selections (the locus type it is written for); a selection asks a row's
// handler only when the handler is of its own family, and otherwise passes the
// id along its chain as for an id no table knows.
#pragma once

class TCommandHandler {
public:
    virtual ~TCommandHandler() = default;
};

struct TCommandDescriptor;
class TTarvolinCommand;

template <class Locus>
class TCommandHandlerFor : public TCommandHandler {
public:
    // Whether the locus can run the row's command now (enables its action).
    virtual bool responds(Locus& locus, const TCommandDescriptor& row) const = 0;
    // The command to post, owned by the caller; null posts nothing (a
    // cancelled dialog), the beep command refuses audibly.
    virtual TTarvolinCommand* reacts(Locus& locus, const TCommandDescriptor& row) const = 0;
};

// A handler made of two functions, for tables that need no state.
template <class Locus>
class TCommandFunctions final : public TCommandHandlerFor<Locus> {
public:
    using Responds = bool (*)(Locus&, const TCommandDescriptor&);
    using Reacts = TTarvolinCommand* (*)(Locus&, const TCommandDescriptor&);

    constexpr TCommandFunctions(Responds respondsTo, Reacts reactTo) : responds_(respondsTo), reacts_(reactTo)
    {}

    bool responds(Locus& locus, const TCommandDescriptor& row) const override
    {
        return responds_(locus, row);
    }
    TTarvolinCommand* reacts(Locus& locus, const TCommandDescriptor& row) const override
    {
        return reacts_(locus, row);
    }

private:
    Responds responds_;
    Reacts reacts_;
};
