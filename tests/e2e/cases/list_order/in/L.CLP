B


C
