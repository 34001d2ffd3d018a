inner.prg
