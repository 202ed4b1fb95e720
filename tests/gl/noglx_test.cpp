// placeholder until the display can be reopened
