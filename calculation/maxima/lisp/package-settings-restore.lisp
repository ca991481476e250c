;; Sent after a share package is loaded: undoes what package-settings-keep.lisp
;; noted.
;;
;; Each option variable the load changed is set back through Maxima's own
;; assignment (mset), so that a setting's hooks run (fpprec's precision). The
;; input and output labels, their counter and the last error are the
;; session's, not settings. A definition in Maxima's language that the load
;; gave one of Maxima's own functions is taken away again; functions that
;; packages define for each other, and the user's, stay.
;;
;; Maxima's ":lisp" reads one line: the build joins this file into one
;; (LispLines.cmake), and the answer is a bare prompt (the final nil).
(progn
  (dolist (p maxima::*kx-settings*)
    (unless (or (member (car p) '(maxima::$_ maxima::$__ maxima::$% maxima::$labels maxima::$linenum
                                  maxima::$error))
                (equal (symbol-value (car p)) (cdr p)))
      (ignore-errors (maxima::mset (car p) (cdr p)))))
  (setq maxima::*kx-settings* nil)
  (ignore-errors
    (dolist (f (cdr maxima::$functions))
      (let ((name (caar f)))
        (when (and (gethash name maxima::*kx-own-functions*)
                   (not (member f maxima::*kx-functions* :test #'equal)))
          (maxima::mremprop name 'maxima::mexpr)
          (setq maxima::$functions (delete f maxima::$functions :test #'equal))))))
  nil)
