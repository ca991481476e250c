(a b\
)
