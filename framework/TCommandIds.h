// The two integer vocabularies of commands. CommandId numbers tie the menu and
// toolbar actions to the current selection (respondsToCommand/reactToCommand);
// UndoId numbers are what each command class answers from id(), which the undo
// stack compares before it tries a merge. Both are stored nowhere, but every
// subsystem answers them, so the numbers must not change.
#pragma once

namespace CommandId {
enum : int {
    // Edit
    Cut = 100,
    Copy = 101,
    CopyPicture = 102,
    Paste = 103,
    SelectAll = 104,
    Mark = 105,

    // Math elements (also the toolbar)
    Fraction = 111,
    Exponent = 112,
    Subscript = 113,
    Radical = 114,
    Overscript = 115,
    TotalDerivative = 116,
    Prime = 117,
    DoublePrime = 118,
    PartialDerivative = 119,
    Integral = 120,
    Summation = 121,
    Limit = 122,
    Matrix = 123,
    Table = 124,
    TwoDTable = 125,
    EquationSet = 126,
    SplitDefinition = 127,
    Group = 128,
    AbsoluteValue = 129,
    Plot2d = 130,
    Plot3d = 131,
    Link = 132,
    Drawing = 133,
    Query = 134,

    // Element menu
    InsertColumn = 141,
    InsertRow = 142,
    InsertDerivative = 143,
    ElementOptions = 144,

    // Character styles
    StylePlain = 151,
    StyleItalic = 152,
    StyleBold = 153,
    StyleMath = 154,
    StyleTypewriter = 155,

    // Paragraph formats
    FormatTitle = 161,
    FormatSection = 162,
    FormatHeading = 163,
    FormatParagraph = 164,
    FormatEnumerated = 165,
    FormatSubEnumerated = 166,
    FormatItemized = 167,
    FormatSubItemized = 168,
    FormatPlainEquation = 169,
    FormatNumberedEquation = 170,
    FormatSourceCode = 171,

    // Inserts
    InsertSection = 181,
    InsertRecording = 182,
    InsertHTML = 183,

    // Plots
    ComputePlot = 191,
    InsertPlotExpression = 192,
    RemovePlotExpression = 193,

    // Recording controls (palette buttons) and playback keys
    ToggleRecording = 700,
    ClearRecording = 701,
    CommentRecording = 702,
    TogglePlayback = 710,
    PlaybackForward = 711,
    PlaybackBack = 712,

    // Slides
    NewSlide = 800,
    AddToSlide = 801,
    ClearSlides = 802,
    OrganizeSlides = 810,
    StartSlideShow = 820,
    NextSlide = 821,
    PreviousSlide = 822,
    EndSlideShow = 823,

    // Drawing tools
    MakeVertex = 900,
    MakeSegment = 901,
    MakeCircle = 902,
    MakeTriangle = 903,
    MakeSquare = 904,
    MakeCurve = 905,
    MakePlot = 906,
    MakeParallel = 907,
    MakeRightAngle = 908,
    FixAngle = 909,
    FixDistance = 910,
    FixMidpoint = 911,
    EqualLength = 912,
    FixVertex = 913,
    FixArc = 914,
    ForceHorizontal = 915,
    ForceVertical = 916,
    FixSlope = 917,
    ForceTangent = 918,
    MakeState = 919,
    LockStates = 920,
    UnlockStates = 921,
    MakeLabel = 922,

    // Drawing menu (952 has no action)
    HideConstraints = 950,
    ShowConstraints = 951,
    HideVertices = 953,
    ShowVertices = 954,
    ValidateLabels = 955,
    DrawingColor = 956,
    BringToFront = 957,
    SendToBack = 958,
    DrawingProperties = 959,

    // Mouse tools
    SelectionTool = 970,
    PencilTool = 971,
    HandTool = 972,
    MagnifyTool = 973,
    TransitionTool = 974,
};
} // namespace CommandId

namespace UndoId {
enum : int {
    Beep = 0,
    Nothing = 1,
    Cut = 2,
    Copy = 3,
    CopyPicture = 4,
    Paste = 5,
    Typing = 6, // the only id whose commands merge
    Reduce = 7,
    Delete = 8,
    BreakParagraph = 9,
    InsertParagraph = 10,
    Unbreak = 11,
    InsertSection = 12,
    InsertRecordingSection = 13,
    InsertHTMLSection = 14,
    InsertTextColumn = 15,
    SelectionMove = 16,
    Style = 17,
    ChangeParagraph = 18,
    Eval = 19,
    Shuffle = 20,
    Drop = 21,
    // 22 is not used
    InsertElement = 23,
    TableParameters = 24,
    InsertDelta = 25,
    InsertRow = 26,
    InsertColumn = 27,
    PlotInsert = 28,
    PlotRemove = 29,
    ShowResult = 30,
    Plot = 31,
    PlotParameters = 32,
    DrawingCut = 33,
    DrawingClear = 34,
    DrawingCopy = 35,
    DrawingPaste = 36,
    Shape = 37,
    Constraint = 38,
    FixingConstraint = 39,
    RemoveConstraints = 40,
    // 41 is not used
    ResolveVariable = 42,
    SolveLabels = 43,
    AddLabel = 44,
    ShowLabel = 45,
    DrawingState = 46,
    Move = 47,
    AddSegment = 48,
    DoubleClick = 49,
    State = 50,
    AddTransition = 51,
    SlideNewSlide = 52,
    SlideAddToSlide = 53,
    SlideClearSlideShow = 54,
    SlideOrganizer = 55,
    SlideStartSlideShow = 56,
    SlideNextSlide = 57,
    SlidePreviousSlide = 58,
    SlideEndSlideShow = 59,
    Recording = 60,
    Link = 61,
    LinkOptions = 62,
    HTMLText = 63,
    Query = 64,
    QueryOptions = 65,
};
} // namespace UndoId
