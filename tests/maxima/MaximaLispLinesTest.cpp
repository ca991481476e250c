// The Lisp programs sent to Maxima, as the build joins them from their files
// into the one line Maxima's ":lisp" reads. What Maxima is sent must not
// change with the joining: a line here is the program as it was sent when it
// was still written out in C++, and an intended change of a program changes
// its line here with it. (How the joining treats strings, |symbols| and
// comments is checked on texts of its own: the CTest maxima_lisp_lines.)
#include "calculation/maxima/MaximaLispLines.h"

#include <gtest/gtest.h>

#include <string>

TEST(MaximaLispLinesTest, EachProgramIsTheLineMaximaWasSent)
{
    const struct {
        const char* name;
        const char* joined;
        const char* sent;
    } programs[] = {
        {"kPackageSettingsKeep", MaximaLispLines::kPackageSettingsKeep,
         ":lisp (progn (defvar maxima::*kx-settings* nil) (setq maxima::*kx-settings* (let (l) (maphash "
         "(lambda (k v) (declare (ignore v)) (when (boundp k) (push (cons k (symbol-value k)) l))) "
         "maxima::*variable-initial-values*) l)) (defvar maxima::*kx-own-functions* nil) (unless "
         "maxima::*kx-own-functions* (setq maxima::*kx-own-functions* (make-hash-table :test 'eq)) "
         "(do-symbols (s :maxima) (when (and (fboundp s) (not (get s 'maxima::autoload))) (setf (gethash "
         "s maxima::*kx-own-functions*) t)))) (defvar maxima::*kx-functions* nil) (setq "
         "maxima::*kx-functions* (copy-list (cdr maxima::$functions))) nil)"},
        {"kPackageSettingsRestore", MaximaLispLines::kPackageSettingsRestore,
         ":lisp (progn (dolist (p maxima::*kx-settings*) (unless (or (member (car p) '(maxima::$_ "
         "maxima::$__ maxima::$% maxima::$labels maxima::$linenum maxima::$error)) (equal (symbol-value "
         "(car p)) (cdr p))) (ignore-errors (maxima::mset (car p) (cdr p))))) (setq maxima::*kx-settings* "
         "nil) (ignore-errors (dolist (f (cdr maxima::$functions)) (let ((name (caar f))) (when (and "
         "(gethash name maxima::*kx-own-functions*) (not (member f maxima::*kx-functions* :test "
         "#'equal))) (maxima::mremprop name 'maxima::mexpr) (setq maxima::$functions (delete f "
         "maxima::$functions :test #'equal)))))) nil)"},
        {"kRequestStateKeep", MaximaLispLines::kRequestStateKeep,
         ":lisp (progn (defvar maxima::*kx-request-settings* nil) (defvar "
         "maxima::*kx-request-dependencies* nil) (defvar maxima::*kx-request-depends* nil) (defvar "
         "maxima::*kx-request-props* nil) (ignore-errors (setq maxima::*kx-request-settings* (let (l) "
         "(maphash (lambda (k v) (declare (ignore v)) (when (boundp k) (push (cons k (copy-tree "
         "(symbol-value k))) l))) maxima::*variable-initial-values*) l))) (ignore-errors (setq "
         "maxima::*kx-request-dependencies* (copy-tree maxima::$dependencies)) (setq "
         "maxima::*kx-request-depends* (mapcar (lambda (e) (cons (caar e) (copy-tree (maxima::mget (caar "
         "e) 'maxima::depends)))) (cdr maxima::$dependencies)))) (ignore-errors (setq "
         "maxima::*kx-request-props* (copy-list maxima::$props))) (ignore-errors (when (member "
         "'maxima::$kx_request (cdr maxima::$contexts)) (maxima::$killcontext 'maxima::$kx_request)) "
         "(maxima::$supcontext 'maxima::$kx_request)) nil)"},
        {"kRequestStateRestore", MaximaLispLines::kRequestStateRestore,
         ":lisp (progn (ignore-errors (when (member 'maxima::$kx_request (cdr maxima::$contexts)) "
         "(maxima::$killcontext 'maxima::$kx_request))) (ignore-errors (when "
         "maxima::*kx-request-dependencies* (dolist (e (cdr maxima::$dependencies)) (maxima::mremprop "
         "(caar e) 'maxima::depends)) (dolist (p maxima::*kx-request-depends*) (maxima::mputprop (car p) "
         "(cdr p) 'maxima::depends)) (setq maxima::$dependencies maxima::*kx-request-dependencies*))) "
         "(ignore-errors (when maxima::*kx-request-dependencies* (setq maxima::$props "
         "maxima::*kx-request-props*))) (ignore-errors (dolist (p maxima::*kx-request-settings*) (unless "
         "(or (member (car p) '(maxima::$_ maxima::$__ maxima::$% maxima::$labels maxima::$linenum)) "
         "(equal (symbol-value (car p)) (cdr p))) (ignore-errors (maxima::mset (car p) (cdr p)))))) (setq "
         "maxima::*kx-request-settings* nil maxima::*kx-request-dependencies* nil "
         "maxima::*kx-request-depends* nil maxima::*kx-request-props* nil) nil)"},
        {"kQuickCompiler", MaximaLispLines::kQuickCompiler,
         ":lisp (let ((p (find-package \"COMPILER\"))) (when p (let ((o (find-symbol \"*OPT-THREE*\" p)) "
         "(c (find-symbol \"*CC*\" p))) (when (and o (boundp o)) (set o \"-O0 \")) (when (and c (boundp "
         "c) (stringp (symbol-value c))) (let* ((s (symbol-value c)) (g (search \" -g \" s))) (when g "
         "(set c (concatenate 'string (subseq s 0 g) (subseq s (+ g 3))))))))) nil)"},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        const std::string line = program.joined;
        EXPECT_EQ(line, program.sent);
        // The escape reads one line: a line end inside would leave the rest
        // for Maxima to read as its own language.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    }
}
