naïve.prg
