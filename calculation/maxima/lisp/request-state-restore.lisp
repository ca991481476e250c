;; Sent after every request of a document: sets back what
;; request-state-keep.lisp noted.
;;
;; The request's context goes with every fact in it. The dependencies and the
;; props list are set back only where the keeping got as far as copying them
;; (a request whose keeping failed leaves them as they are rather than
;; emptying them). Each option variable that differs is set back through
;; Maxima's own assignment (mset), so that a setting's hooks run; Maxima's
;; input and output labels and their counter are the session's, and what the
;; user defines in the engine stays: neither is touched.
;;
;; Every step guards itself, so that a Lisp error can never leave Maxima in
;; its debugger. Maxima's ":lisp" reads one line: the build joins this file
;; into one (LispLines.cmake), and the answer is a bare prompt (the final nil).
(progn
  (ignore-errors
    (when (member 'maxima::$kx_request (cdr maxima::$contexts))
      (maxima::$killcontext 'maxima::$kx_request)))
  (ignore-errors
    (when maxima::*kx-request-dependencies*
      (dolist (e (cdr maxima::$dependencies))
        (maxima::mremprop (caar e) 'maxima::depends))
      (dolist (p maxima::*kx-request-depends*)
        (maxima::mputprop (car p) (cdr p) 'maxima::depends))
      (setq maxima::$dependencies maxima::*kx-request-dependencies*)))
  (ignore-errors
    (when maxima::*kx-request-dependencies*
      (setq maxima::$props maxima::*kx-request-props*)))
  (ignore-errors
    (dolist (p maxima::*kx-request-settings*)
      (unless (or (member (car p) '(maxima::$_ maxima::$__ maxima::$% maxima::$labels maxima::$linenum))
                  (equal (symbol-value (car p)) (cdr p)))
        (ignore-errors (maxima::mset (car p) (cdr p))))))
  (setq maxima::*kx-request-settings* nil
        maxima::*kx-request-dependencies* nil
        maxima::*kx-request-depends* nil
        maxima::*kx-request-props* nil)
  nil)
