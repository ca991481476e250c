;; Sent to the Maxima that compiles a share package, before it loads one.
;;
;; GCL compiles a package's Lisp through C with the C compiler at -O2 and with
;; debugging information, minutes for the linear algebra package on a free
;; machine. Without optimisation (compiler::*opt-three*) and without " -g "
;; in the compiler's command (compiler::*cc*) it takes a fifth of that, and
;; the package computes the same (no fused operations either way). The
;; symbols are looked up by name, so that a Lisp without GCL's compiler
;; settings reads this line too and is left as it is.
;;
;; Maxima's ":lisp" reads one line: the build joins this file into one
;; (LispLines.cmake); the answer is what Lisp prints of the final nil.
(let ((p (find-package "COMPILER")))
  (when p
    (let ((o (find-symbol "*OPT-THREE*" p))
          (c (find-symbol "*CC*" p)))
      (when (and o (boundp o))
        (set o "-O0 "))
      (when (and c (boundp c) (stringp (symbol-value c)))
        (let* ((s (symbol-value c))
               (g (search " -g " s)))
          (when g
            (set c (concatenate 'string (subseq s 0 g) (subseq s (+ g 3)))))))))
  nil)
