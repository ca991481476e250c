; A comment with "a quote and (a parenthesis.
(format nil   "a ; b  (c"   ; a comment after a string
	"say \"hi\" ; \\")  ; the backslash ends the string's text
