// bombdrop-class: the lesson's server on the teacher's computer.
int main() {
  return 0;
}
