# bash completion for baccarat-sim: its commands, each command's options,
# the values of the options that take a fixed set, and file names where a
# file is asked for.
_baccarat_sim()
{
    local cur prev words cword
    _init_completion || return

    local commands="odds deal simulate strategy streak merge"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --shoe | --history)
            _filedir
            return
            ;;
        --bet | --side)
            COMPREPLY=($(compgen -W "player banker tie" -- "$cur"))
            return
            ;;
        --system)
            COMPREPLY=($(compgen -W "flat martingale paroli fibonacci dalembert labouchere 1326 oscar follow oppose" -- "$cur"))
            return
            ;;
        --shoes | --seed | --shard | --unit | --bankroll | --coups | --target | --stop-loss | --min | --max)
            # a number of the player's choosing
            return
            ;;
    esac

    local options
    case ${words[1]} in
        odds) options="--shoe --json" ;;
        deal) options="--shoe --json" ;;
        simulate) options="--shoes --seed --shard --json" ;;
        strategy) options="--system --bet --unit --bankroll --coups --target --stop-loss --min --max --exact --no-pruning --shoes --seed --shard --history --json" ;;
        streak) options="--side --coups --json" ;;
        merge)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--help" -- "$cur"))
            else
                _filedir json
            fi
            return
            ;;
        *) return ;;
    esac
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
} && complete -F _baccarat_sim baccarat-sim
