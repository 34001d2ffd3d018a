a
b.prg
