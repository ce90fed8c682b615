// implemented by the drawing-surface work
