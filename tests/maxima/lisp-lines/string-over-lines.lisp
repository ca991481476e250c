(princ "two
lines")
