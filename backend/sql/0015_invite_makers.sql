-- An unused invite carries the rights its maker had when making it. Those rights must still be
-- the maker's when the code is used: a removed or demoted manager's code must not keep working
-- for the rest of its seven days.

-- True when `p_user` is a member of `p_company` who may hand out every flag in `p_flags`: the
-- owner, or a team manager holding each of them.
create or replace function private.member_may_grant(p_company uuid, p_user uuid, p_flags text[])
returns boolean
language sql
stable
security definer
set search_path = public
as $$
  select coalesce((
    select m.role = 'owner' or (m.can_manage_employees and not exists (
      select 1 from unnest(p_flags) as f
      where not coalesce((to_jsonb(m) ->> f)::boolean, false)))
    from public.company_members m
    where m.company_id = p_company and m.user_id = p_user
  ), false);
$$;

revoke all on function private.member_may_grant(uuid, uuid, text[]) from public;

-- A maker who leaves the team, or loses a right their unused codes carry, takes those codes back.
create or replace function private.company_members_revoke_invites()
returns trigger
language plpgsql
security definer
set search_path = public
as $$
begin
  delete from public.company_invites i
  where i.company_id = old.company_id and i.created_by = old.user_id and i.used_at is null
    and (tg_op = 'DELETE' or not private.member_may_grant(
           i.company_id, old.user_id, private.raised_flags(to_jsonb(i), '{}')));
  return null;
end;
$$;

create trigger company_members_revoke_invites after update or delete on public.company_members
  for each row execute function private.company_members_revoke_invites();

-- Activation checks the maker again, for codes made before the trigger above existed.
create or replace function private.activate_staff_invite(p_code text, p_user uuid,
                                                         p_display_name text,
                                                         p_terms_version text,
                                                         p_privacy_version text)
returns uuid
language plpgsql
security definer
set search_path = public
as $$
declare
  v_invite public.company_invites;
begin
  select * into v_invite from public.company_invites i where i.code = p_code for update;
  if not found or v_invite.used_at is not null or v_invite.expires_at <= now()
     or (v_invite.created_by is not null and not private.member_may_grant(
           v_invite.company_id, v_invite.created_by,
           private.raised_flags(to_jsonb(v_invite), '{}'))) then
    raise exception 'Kod jest nieprawidłowy, wykorzystany albo wygasł.'
      using errcode = 'P0001', detail = 'invite_invalid_or_expired';
  end if;
  insert into public.company_members (company_id, user_id, role, display_name, staff_login_code,
    can_view_statistics, can_view_prices, can_manage_customers, can_manage_inventory,
    can_edit_orders, can_manage_internal_production, can_manage_employees)
  values (v_invite.company_id, p_user, v_invite.role, btrim(p_display_name), v_invite.code,
          v_invite.can_view_statistics, v_invite.can_view_prices, v_invite.can_manage_customers,
          v_invite.can_manage_inventory, v_invite.can_edit_orders,
          v_invite.can_manage_internal_production, v_invite.can_manage_employees);
  update public.company_invites set used_at = now(), used_by = p_user where id = v_invite.id;
  insert into public.legal_acceptances (user_id, terms_version, privacy_version,
    accepted_terms_at, accepted_privacy_at, optional_product_updates)
  values (p_user, p_terms_version, p_privacy_version, now(), now(), false)
  on conflict (user_id) do update set terms_version = excluded.terms_version,
    privacy_version = excluded.privacy_version, accepted_terms_at = excluded.accepted_terms_at,
    accepted_privacy_at = excluded.accepted_privacy_at, updated_at = now();
  return v_invite.company_id;
end;
$$;
