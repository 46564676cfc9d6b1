#!/usr/bin/env bash
# bash completion of baccarat-sim, through bash-completion itself: the
# commands, and for every command exactly the options its own --help lists,
# plus the fixed values some of them take.
#   test_completion.sh BACCARAT_SIM COMPLETION_FILE
set -uo pipefail
sim=$1
source /usr/share/bash-completion/bash_completion || exit 1
source "$2" || exit 1

failed=0
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _baccarat_sim
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() { # WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "$1: expected [$2], completed [$3]"
    failed=1
  fi
}
sorted() { tr ' ' '\n' <<<"$*" | grep -v '^$' | sort | tr '\n' ' '; }

expect "commands" "$(sorted --help --version deal merge odds simulate strategy streak)" \
  "$(complete_words baccarat-sim '')"
for command in odds deal simulate strategy streak merge; do
  # The options as the command's help lists them ("  --name ...").
  listed=$("$sim" "$command" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p')
  expect "$command" "$(sorted $listed)" "$(complete_words baccarat-sim "$command" --)"
done
expect "--bet" "banker player tie " "$(complete_words baccarat-sim strategy --bet '')"
expect "--side" "banker " "$(complete_words baccarat-sim streak --side b)"
expect "--system" "$(sorted flat martingale paroli fibonacci dalembert labouchere 1326 oscar follow oppose)" \
  "$(complete_words baccarat-sim strategy --system '')"
exit $failed
