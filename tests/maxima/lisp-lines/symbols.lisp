(list   |a ; b|
   |x\|y  (z|  #\;  #\(   #\)  #\Space
   foo\;bar   foo\ \ bar   'x #'car)
