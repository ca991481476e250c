;; A program laid out over lines.

(progn
  ( a   b )

	(  )   ; nothing
  ;; a comment line (with a parenthesis
  (c
   (d))
  )

